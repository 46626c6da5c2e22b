// BOARD lines.
#include "config/model/commdat_codec/commdat_lines.h"

#include <cstring>

#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/sharedops.h"
#include "host/qxkrnl/kernel.h"
#include "host/zeqxc/zeqxc.h"

// Recognises the kind of a COMM.DAT line from its first column, and writes and reads the columns
// of BOARD lines. Writer and reader share one layout: number in column 1, name in 2, card code in
// 3, four parameters in 4 to 7 and the level attributes from 8, so a column moved in one must move
// in the other. A null line, or a keyword in another case or spelling, is Other.
LineKind ClassifyLine(const char* line) {
    if (line == nullptr)
        return LineKind::Other;
    // The keyword column read once (the longest keyword and one more
    // character, so that a longer column never equals one), then compared
    // with each keyword as AdIsMark compares it.
    char mark[9];
    AdGetPS(line, 0, 8, mark);
    auto is = [&mark](const char* keyword) { return std::strcmp(mark, keyword) == 0; };
    if (is("VERSION"))
        return LineKind::Version;
    if (is("BOARD") || is("CARTE"))
        return LineKind::Board;
    if (is("NETWORK") || is("RESEAU"))
        return LineKind::Network;
    if (is("EQT"))
        return LineKind::Eqt;
    if (is("FRAME") || is("TRAME"))
        return LineKind::Frame;
    return LineKind::Other;
}

bool FormatBoardLine(const Eenv& env, char* buffer, size_t size) {
    CheckTextColumns({env.envName.text, env.attrText1.c_str(), env.attrText2.c_str()},
                     env.eaName.c_str());
    return FormatLine(buffer, size, "BOARD,%d,%s,%d,%d,%d,%d,%d,%s\r\n", env.number,
                      env.envName.text, env.cardCode, env.boardParam[0], env.boardParam[1],
                      env.boardParam[2], env.boardParam[3], LevelAttributesColumns(env).c_str());
}

void ParseBoardLine(const char* line, Eenv& env) {
    char text[81];
    env.number = AdGetI(line, 1);
    env.envName.Set(AdGetPS(line, 2, 21, text));
    env.cardCode = static_cast<uint16_t>(AdGetU(line, 3));
    for (int k = 0; k < 4; ++k)
        env.boardParam[k] = static_cast<uint16_t>(AdGetU(line, 4 + k));
    // Column 8 follows the last parameter (4 + 3 = 7); the five attributes take columns 8 to 12.
    ReadLevelAttributes(line, 8, env);
}
