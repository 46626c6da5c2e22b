/*
 * Turns one macro list of name and number pairs into two compile-time forms: a named integer
 * constant for each pair and the array kHostMessages of the bare numbers. Both come from the same
 * lines, so an added or removed message changes them together. The list takes the macro to apply
 * as its argument X, and each use defines a small macro, expands the list through it and undefines
 * it again. A second table then describes the runs of texts that are reached by arithmetic from a
 * first number, some of which have no name in the list. Code that needs the full set of numbers
 * therefore has to combine kHostMessages with the numbers computed from kHostMessageSeries.
 */
#pragma once
// The host's message numbers that the library shows: the texts are the host's,
// fetched by number with MesBox from its message table (the example's is
// examples/project/messages.txt). Every such number is declared here, and only
// here; the project's own numbers are in config/editor/kit/projectmessages.h.
// A number that is the first of a series names the series: the series' texts
// follow it two by two (the card names: 12000 + 2 (id - 1)).
//
// X(name, number): one line per message.
#define QX_HOST_MESSAGES(X)                                                                        \
    /* The model: definition and parameter files, loader, checks, live operations. */              \
    /* Message whose text stands for no selection. */                                              \
    X(kMsgNoSelection, 7070)                                                                       \
    X(kMsgDuplicateText, 7990)                                                                     \
    X(kMsgDuplicateNumber, 7992)                                                                   \
    X(kMsgDuplicateFirst, 7994)                                                                    \
    X(kMsgDuplicateTitle, 7996)                                                                    \
    X(kMsgScanTooShort, 8600)                                                                      \
    X(kMsgOverlapTitle, 9116)                                                                      \
    X(kMsgAccessRead, 10000)                                                                       \
    X(kMsgAccessWrite, 10002)                                                                      \
    X(kMsgAccessReadWrite, 10004)                                                                  \
    X(kMsgNoDefinitionFile, 10018)                                                                 \
    X(kMsgNoParameterFile, 10020)                                                                  \
    X(kMsgBadCardLine, 10022)                                                                      \
    X(kMsgBadOptionLetter, 10026)                                                                  \
    X(kMsgBadOptionFlag, 10028)                                                                    \
    X(kMsgBadOptionValue1, 10030)                                                                  \
    X(kMsgBadOptionValue9, 10032)                                                                  \
    X(kMsgBadFrameOptionLetter, 10034)                                                             \
    X(kMsgBadFrameOptionValue, 10036)                                                              \
    X(kMsgParityNone, 10080)                                                                       \
    X(kMsgParityEven, 10082)                                                                       \
    X(kMsgParityOdd, 10084)                                                                        \
    X(kMsgMinutesTooLarge, 10214)                                                                  \
    X(kMsgSecondsTooLarge, 10216)                                                                  \
    X(kMsgNoZoneTypeHead, 10222)                                                                   \
    X(kMsgNoZoneTypeTail, 10226)                                                                   \
    X(kMsgOverlapText, 10314)                                                                      \
    X(kMsgCardNameBase, 12000)                                                                     \
    X(kMsgUnknownCard, 19200)                                                                      \
    X(kMsgUnknownProtocol, 19202)                                                                  \
    X(kMsgScanOutOfRange, 67010)                                                                   \
    /* The form kit: apply, confirmations, the delete questions, names. */                         \
    X(kMsgApplyTitle, 7066)                                                                        \
    X(kMsgFrameCreated, 7106)                                                                      \
    X(kMsgFrameModified, 7108)                                                                     \
    X(kMsgNetworkCreated, 7110)                                                                    \
    X(kMsgNetworkModified, 7112)                                                                   \
    X(kMsgNoForm, 7114)                                                                            \
    X(kMsgEqtCreated, 7116)                                                                        \
    X(kMsgEqtModified, 7118)                                                                       \
    X(kMsgNewTitle, 7120)                                                                          \
    X(kMsgNewText, 7122)                                                                           \
    X(kMsgCloseTitle, 7124)                                                                        \
    X(kMsgCloseText, 7126)                                                                         \
    X(kMsgDeleteTitle, 7128)                                                                       \
    X(kMsgDeleteFrame, 7130)                                                                       \
    X(kMsgDeleteEqt, 7138)                                                                         \
    X(kMsgDeleteEqtFrames, 7140)                                                                   \
    X(kMsgDeleteNetwork, 7142)                                                                     \
    X(kMsgDeleteNetworkContents, 7144)                                                             \
    X(kMsgLoseChanges, 7146)                                                                       \
    X(kMsgNetworkNameExists, 10112)                                                                \
    X(kMsgNotCreated, 10114)                                                                       \
    X(kMsgNetworkNameOfAnother, 10116)                                                             \
    X(kMsgNetworkNotFound, 10118)                                                                  \
    X(kMsgEqtNameExists, 10140)                                                                    \
    X(kMsgEqtNotFound, 10142)                                                                      \
    X(kMsgFrameNameExists, 10172)                                                                  \
    X(kMsgFrameNotFound, 10174)                                                                    \
    X(kMsgNameRefused, 10270)                                                                      \
    X(kMsgProtocolOnce, 10574)                                                                     \
    /* The main window, the card chooser and the import. */                                        \
    X(kMsgNewEntry, 7004)                                                                          \
    X(kMsgValidateQuestion, 7134)                                                                  \
    X(kMsgCancelQuestion2, 7136)                                                                   \
    X(kMsgNoCard, 10196)                                                                           \
    X(kMsgNoProtocol, 10198)                                                                       \
    X(kMsgEqtWindowTitle, 10288)                                                                   \
    X(kMsgCardChoiceTitle, 10294)                                                                  \
    X(kMsgCardRefuses, 10296)                                                                      \
    X(kMsgSecondDhKt, 10304)                                                                       \
    X(kMsgImportTitle, 19600)                                                                      \
    X(kMsgImportQuestion, 19602)                                                                   \
    X(kMsgImportNoFile, 19604)                                                                     \
    X(kMsgImportIsFolder, 19606)                                                                   \
    X(kMsgImportSecondCopy, 19608)                                                                 \
    X(kMsgImportProjectCopy, 19610)                                                                \
    /* Network forms. */                                                                           \
    X(kMsgNoNetworkName, 10122)                                                                    \
    X(kMsgNoNetworkType, 10124)                                                                    \
    X(kMsgNetworkTypeRefused, 10126)                                                               \
    X(kMsgTimeoutZero, 10128)                                                                      \
    X(kMsgTimeoutTooLong, 10130)                                                                   \
    X(kMsgAddressOutOfRange, 10134)                                                                \
    X(kMsgBaudUnfit, 10154)                                                                        \
    X(kMsgDataBitsUnfit, 10156)                                                                    \
    X(kMsgStopBitsUnfit, 10158)                                                                    \
    X(kMsgParityUnfit, 10160)                                                                      \
    X(kMsgBaudZero, 10162)                                                                         \
    X(kMsgBaudWrong, 10164)                                                                        \
    X(kMsgDataBitsWrong, 10166)                                                                    \
    X(kMsgStopBitsWrong, 10168)                                                                    \
    X(kMsgParityWrong, 10170)                                                                      \
    /* The short validation's empty-name message. */                                               \
    X(kMsgNoNetworkNameShort, 10220)                                                               \
    X(kMsgBoardPcAddress, 10224)                                                                   \
    X(kMsgStationLastSubscriber, 10252)                                                            \
    X(kMsgStationSpeakingTime, 10254)                                                              \
    X(kMsgStationBelowAddress, 10256)                                                              \
    X(kMsgStationEqtAbove, 10258)                                                                  \
    X(kMsgStationAddressUsed, 10260)                                                               \
    X(kMsgStationAddress, 10264)                                                                   \
    /* An address byte out of 0 to 255. The IPv4 bytes of FEQT22, FEQT25 and FEQT30: each kept */  \
    /* in an element word, refused and emptied (a byte from 1 has a project text of its own). */   \
    X(kMsgAddressByte, 10272)                                                                      \
    X(kMsgFolderEmpty, 10306)                                                                      \
    X(kMsgFolderMissing, 10308)                                                                    \
    X(kMsgProjectEmpty, 10310)                                                                     \
    /* The turnaround time above 65535 ticks. */                                                   \
    X(kMsgTurnaroundTooLong, 10336)                                                                \
    X(kMsgBoardCardCount, 10390)                                                                   \
    X(kMsgBoardAddress, 10392)                                                                     \
    X(kMsgBoardNotHex, 10394)                                                                      \
    X(kMsgBoardFirstEmpty, 10396)                                                                  \
    X(kMsgBoardGlobalLength, 10398)                                                                \
    X(kMsgBoardCount, 10400)                                                                       \
    X(kMsgBoardSecondIncomplete, 10402)                                                            \
    /* A port outside 0..65535. */                                                                 \
    X(kMsgPortRange, 10700)                                                                        \
    X(kMsgLastInDataBase, 10706)                                                                   \
    X(kMsgLastInDataBaseConflict, 10708)                                                           \
    X(kMsgProtocolNumber, 10730)                                                                   \
    X(kMsgProtocolNumberRange, 10732)                                                              \
    /* The equipment forms' base. */                                                               \
    X(kMsgTypeOncePerNetwork, 10132)                                                               \
    X(kMsgAddressInUse, 10136)                                                                     \
    X(kMsgStationAddressRefused, 10138)                                                            \
    X(kMsgNoEqtName, 10146)                                                                        \
    X(kMsgNoEqtType, 10148)                                                                        \
    X(kMsgEqtTypeRefused, 10150)                                                                   \
    X(kMsgTodrTooLong, 10152)                                                                      \
    X(kMsgTodrTooLongUnite, 10362)                                                                 \
    X(kMsgSecondEquipment, 10458)                                                                  \
    X(kMsgTimeoutBelow3s, 10460)                                                                   \
    /* Frame forms. */                                                                             \
    X(kMsgKindBit, 7046)                                                                           \
    X(kMsgKindByte, 7048)                                                                          \
    X(kMsgKindWord, 7050)                                                                          \
    X(kMsgKindDoubleWord, 7052)                                                                    \
    X(kMsgKindReal, 7054)                                                                          \
    X(kMsgLossUnit, 7154)                                                                          \
    X(kMsgLossUnitType3, 7156)                                                                     \
    X(kMsgNoFrameName, 10178)                                                                      \
    X(kMsgNoFrameKind, 10180)                                                                      \
    X(kMsgZoneNotEdited, 10182)                                                                    \
    X(kMsgZoneToCheck, 10186)                                                                      \
    X(kMsgPeriodTooLong, 10188)                                                                    \
    X(kMsgMillisecondsWrong, 10218)                                                                \
    X(kMsgAboveLastSubscriber, 10266)                                                              \
    X(kMsgZoneToCheckHint, 10274)                                                                  \
    X(kMsgLossRange, 10276)                                                                        \
    X(kMsgLossRangeHex, 10278)                                                                     \
    X(kMsgLossDigits, 10280)                                                                       \
    X(kMsgLossDigitsHex, 10282)                                                                    \
    X(kMsgStampZone20, 10284)                                                                      \
    X(kMsgStampWithoutRead, 10286)                                                                 \
    X(kMsgStampZone4, 10298)                                                                       \
    X(kMsgStampZone5Or12, 10300)                                                                   \
    /* The other frame of the same station whose range the frame overlaps: a warning that does */  \
    /* not refuse. */                                                                              \
    X(kMsgLocalOverlap, 10312)                                                                     \
    X(kMsgSubscriberAddress, 10322)                                                                \
    X(kMsgCyclicAccess, 10332)                                                                     \
    X(kMsgPeriodZero, 10334)                                                                       \
    X(kMsgRemotePeriodRange, 10342)                                                                \
    X(kMsgRemotePeriodStep, 10344)                                                                 \
    X(kMsgStationTaken, 10348)                                                                     \
    /* Address-zone forms. */                                                                      \
    X(kMsgDefinitionFilesTitle, 7060)                                                              \
    X(kMsgRadixDecimal, 7080)                                                                      \
    X(kMsgRadixHexadecimal, 7082)                                                                  \
    X(kMsgListTo, 7084)                                                                            \
    X(kMsgDirectionRead, 7086)                                                                     \
    X(kMsgBlockCaption211, 7148)                                                                   \
    X(kMsgBlockCaptionType10, 7150)                                                                \
    X(kMsgBlockCaption, 7152)                                                                      \
    X(kMsgLabelData, 7160)                                                                         \
    X(kMsgLabelDataOfEight, 7162)                                                                  \
    X(kMsgLabelDataNumber, 7166)                                                                   \
    X(kMsgAlreadyOpen, 7400)                                                                       \
    X(kMsgBlockInvalid, 10100)                                                                     \
    X(kMsgNoZoneTypeForKind, 10102)                                                                \
    X(kMsgNoZoneTypeMatches, 10104)                                                                \
    X(kMsgZoneCountZero, 10106)                                                                    \
    X(kMsgZoneCountTooLarge, 10108)                                                                \
    X(kMsgZoneStartInvalid, 10110)                                                                 \
    X(kMsgLocalStartInvalid, 10236)                                                                \
    X(kMsgCodingNotAllowed, 10250)                                                                 \
    X(kMsgDataNumberWord292, 10318)                                                                \
    X(kMsgStationInvalid, 10324)                                                                   \
    X(kMsgAutomatonInvalid, 10326)                                                                 \
    X(kMsgEmissionPeriodZero, 10328)                                                               \
    X(kMsgEmissionPeriodTooLong, 10330)                                                            \
    X(kMsgStampedFrameSize, 10346)                                                                 \
    X(kMsgStationMaster, 10350)                                                                    \
    X(kMsgStationBroadcast, 10352)                                                                 \
    X(kMsgBlockCaption999, 10354)                                                                  \
    X(kMsgBlock999Invalid, 10356)                                                                  \
    X(kMsgRackInvalid, 10364)                                                                      \
    X(kMsgRankInvalid, 10366)                                                                      \
    X(kMsgDataNumberOneOfEight, 10376)                                                             \
    X(kMsgDataNumberByte, 10378)                                                                   \
    X(kMsgDataNumberWord289, 10576)                                                                \
    X(kMsgLocalStartIsLast, 10710)                                                                 \
    X(kMsgNotMultipleOf16, 10724)                                                                  \
    X(kMsgStampUnit, 66118)                                                                        \
    /* Equipment forms. */                                                                         \
    X(kMsgCaptionIp, 7158)                                                                         \
    X(kMsgCaptionGateway, 7164)                                                                    \
    X(kMsgTsapAddressRange, 10190)                                                                 \
    X(kMsgTsapEmpty, 10192)                                                                        \
    X(kMsgKeyInUse, 10194)                                                                         \
    X(kMsgCardNumber, 10200)                                                                       \
    X(kMsgRoute1, 10202)                                                                           \
    X(kMsgRoute2, 10204)                                                                           \
    X(kMsgRoute3, 10206)                                                                           \
    X(kMsgRoute4, 10208)                                                                           \
    X(kMsgRoute5, 10210)                                                                           \
    X(kMsgCardPairInUse, 10212)                                                                    \
    X(kMsgCardNumber1To8, 10230)                                                                   \
    X(kMsgChannel0To3, 10232)                                                                      \
    X(kMsgNetworkAddr, 10238)                                                                      \
    X(kMsgUnitAddr, 10240)                                                                         \
    X(kMsgAddressTripleInUse, 10242)                                                               \
    X(kMsgOwnStationAddress, 10268)                                                                \
    X(kMsgRackOrSlot, 10316)                                                                       \
    X(kMsgNoGroup, 10320)                                                                          \
    X(kMsgSecondNumberRange, 10338)                                                                \
    X(kMsgSecondNumberReserved, 10340)                                                             \
    X(kMsgTodrCaption, 10360)                                                                      \
    X(kMsgSecondaryNear, 10370)                                                                    \
    X(kMsgSecondaryFar, 10372)                                                                     \
    X(kMsgBridgeAddressRange, 10380)                                                               \
    X(kMsgHexRange, 10386)                                                                         \
    X(kMsgHexDigit, 10388)                                                                         \
    X(kMsgMainCardRefused, 10404)                                                                  \
    X(kMsgBackupCardRefused, 10406)                                                                \
    X(kMsgBackupAddressRefused, 10408)                                                             \
    X(kMsgBackupPairIncomplete, 10410)                                                             \
    X(kMsgSecondCardMissing, 10412)                                                                \
    X(kMsgLineNumber, 10470)                                                                       \
    X(kMsgAddress1To30, 10472)                                                                     \
    X(kMsgOctalAddress, 10570)                                                                     \
    X(kMsgNumber1To8, 10572)                                                                       \
    X(kMsgTableRange, 10702)                                                                       \
    X(kMsgErrorAddress, 10704)                                                                     \
    X(kMsgAddressZero, 10712)                                                                      \
    X(kMsgNetworkFull, 10714)                                                                      \
    X(kMsgWatchdogRange, 10716)                                                                    \
    /* Two connections of the redundancy dialog are the same. */                                   \
    X(kMsgSameConnection, 10718)                                                                   \
    X(kMsgSubAddressRefused, 10720)                                                                \
    X(kMsgPhoneTextRefused, 10722)                                                                 \
    X(kMsgCountryCodeMissing, 10726)                                                               \
    X(kMsgAreaCodeMissing, 10728)                                                                  \
    X(kMsgSameConnection279, 10734)                                                                \
    X(kMsgErrorAddressWord, 10736)                                                                 \
    X(kMsgIpAddressRefused, 10738)

// Turns one list entry into a definition, so X(kMsgNoSelection, 7070) becomes constexpr int
// kMsgNoSelection = 7070; with the semicolon supplied here. The list's own lines are joined by
// backslashes before comments are removed, which is why the remarks inside it are block comments:
// a line comment there would swallow every entry after it. An entry added at the end needs a
// backslash on the line that was last until then, or it falls outside the macro.
#define QX_HOST_MESSAGE_CONSTANT(name, number) constexpr int name = number;
// Defines all the constants at namespace scope, where constexpr gives them internal linkage, so
// several source files can include this header without clashing at link time. A name listed twice
// stops compilation as a redefinition, but a number listed twice under two names compiles and
// appears twice in kHostMessages. This expansion has to come before the series table below, which
// takes its first numbers from these constants.
QX_HOST_MESSAGES(QX_HOST_MESSAGE_CONSTANT)
#undef QX_HOST_MESSAGE_CONSTANT

// Every host message number, in the list's order.
#define QX_HOST_MESSAGE_NUMBER(name, number) number,
inline constexpr int kHostMessages[] = {QX_HOST_MESSAGES(QX_HOST_MESSAGE_NUMBER)};
#undef QX_HOST_MESSAGE_NUMBER

// The series: texts fetched as the first number + 2 x n, n from 0 to
// count - 1. Every number of every series is one the library may show.
struct HostMessageSeries {
    // The message number of the text for n = 0, not an index into kHostMessages. Where the
    // caller's own value starts at 1, as card ids do, 1 has to be subtracted first: card id 1
    // gives n = 0 and 12000, card id 30 gives n = 29 and 12000 + 2 x 29 = 12058. Using the id
    // itself as n would fetch the next card's name, and id 30 would run past the end of the
    // series.
    int first;
    // How many texts the series holds, not how far its numbers reach: since they go up by two, the
    // last one is first + 2 x (count - 1). For the frame kinds that is 7046 + 2 x 5 = 7056. Too
    // large a count runs into unrelated messages without any compile error; a count of 8 there
    // would take in 7060, which the list above gives to kMsgDefinitionFilesTitle.
    int count;
};
// The frame kinds: five, and a sixth on protocol 221's frames.
inline constexpr int kFrameKindCount = 6;
// The card names, for the card ids 1 to 30.
inline constexpr int kCardNameSeriesCount = 30;
// The runs overlap the named list in part. The access texts 10000, 10002, 10004 and the parity
// texts 10080, 10082, 10084 all have constants of their own, so a walk over both tables meets them
// twice. The sixth frame kind 7056, the directions 7088 and 7090, and the card names 12002 to
// 12058 have no constant and appear in this table alone. The five rows cover 6 + 30 + 3 + 3 + 3 =
// 45 texts. Raising a count here extends the set of numbers the library declares, so the host's
// message table needs a text for each number added.
inline constexpr HostMessageSeries kHostMessageSeries[] = {
    {kMsgKindBit, kFrameKindCount},
    {kMsgCardNameBase, kCardNameSeriesCount},
    // Read, write, read and write (MesText10000).
    {kMsgAccessRead, 3},
    // No parity, even, odd (MesText10080).
    {kMsgParityNone, 3},
    // A zone's direction 1 to 3 in the zone list.
    {kMsgDirectionRead, 3},
};
