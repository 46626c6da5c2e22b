#pragma once
// The project's own message numbers: the refusals that the host's message
// table gives no number take numbers from 90000 up, in blocks of 100, each
// listed once in the project's message file (examples/project/messages.txt).
// Every such number is declared here, and only here.
//
// X(name, number): one line per message.
#define QX_PROJECT_MESSAGES(X)                                                                     \
    /* Forms (block 90000-90099). */                                                               \
    /* A level-parameter text that is not a 16-bit word in the radix in force. */                  \
    X(kMsgInvalidLevelParam, 90000)                                                                \
    /* Network forms (block 90100-90199). */                                                       \
    /* A ',', '"', CR or LF in the specific attributes, an unquoted COMM.DAT column. */            \
    X(kMsgSpecAttRefused, 90100)                                                                   \
    /* Frame forms (block 90300-90399). */                                                         \
    /* A frame that is neither cyclic nor read nor written has no access mode. */                  \
    X(kMsgFrameNoAccess, 90300)                                                                    \
    /* Form kit (block 90700-90799). */                                                            \
    /* A value bound for a 16-bit word of the element that is above 65535 (FFFF). */               \
    X(kMsgAboveWord, 90700)                                                                        \
    /* Link and folder network forms (block 90800-90899). */                                       \
    /* A ',', '"', '#', CR or LF in a folder, project, path or password text. */                   \
    X(kMsgSeparatorRefused, 90800)                                                                 \
    /* Legacy equipment forms (block 91700-91799). */                                              \
    /* A ',', '"', CR, LF or control character in a TSAP, an unquoted COMM.DAT column. */          \
    X(kMsgTsapRefused, 91700)                                                                      \
    /* New-network dialog (block 90900-90999). */                                                  \
    /* A card whose range of protocol or network-type records holds no record of the file. */      \
    X(kMsgNoProtocolRecord, 90900)                                                                 \
    /* Address-zone forms II (block 91300-91399). */                                               \
    /* A ',', '"', '#', CR or LF in a mnemonic, the first sub-field of a FRAME column. */          \
    X(kMsgMnemonicRefused, 91300)                                                                  \
    /* A channel number above 999. */                                                              \
    X(kMsgChannelAbove999, 91301)                                                                  \
    /* A data number above 65535, where its zone has no range of its own. */                       \
    X(kMsgDataNumberAboveWord, 91302)                                                              \
    /* A point offset above 255: its byte would not bring it back. */                              \
    X(kMsgPointOffsetAboveByte, 91303)                                                             \
    /* Redundant-connection equipment forms (block 92300-92399). */                                \
    /* A ',', '#', '"', CR or LF in a host name, a sub-field of the equipment's COMM.DAT column. */ \
    X(kMsgHostNameRefused, 92300)                                                                  \
    /* Editor forms in modify mode (block 92700-92799). */                                         \
    /* A CR, LF, tab or other control character in an element's comment. */                        \
    X(kMsgCommentRefused, 92700)                                                                   \
    /* Drivers and their address space (block 92800-92899). */                                     \
    /* A zone whose last item would lie past offset 65535 of its frame's 16-bit start word. */    \
    X(kMsgZoneEndPastTop, 92800)                                                                   \
    /* The main window and the project file (block 93000-93099). */                                \
    /* Title of the boxes that tell of lines or a COMM.DAT that the load refused. */              \
    X(kMsgRefusedTitle, 93000)                                                                     \
    /* Opening the editor on a project whose load refused lines, with their count. */             \
    X(kMsgRefusedLines, 93001)                                                                     \
    /* Opening the editor on a project whose COMM.DAT the load refused whole. */                  \
    X(kMsgRefusedProject, 93002)                                                                   \
    /* Validate's question: the refused lines not written, and where the loaded file is. */      \
    X(kMsgValidateRefusedLines, 93003)                                                             \
    /* Validate's question: the refused COMM.DAT is not written, and where it is kept. */         \
    X(kMsgValidateRefusedProject, 93004)                                                           \
    /* Title of the box of a validation whose write failed. */                                    \
    X(kMsgSaveFailedTitle, 93005)                                                                  \
    /* The failed write's cause and file; the configuration stays modified. */                    \
    X(kMsgSaveFailed, 93006)                                                                       \
    /* Texts and the project file's code page (block 93100-93199). */                            \
    /* A character of a text that the OEM code page lacks: the field's label and the character. */ \
    X(kMsgCharacterLostInOem, 93100)                                                               \
    /* The labels of the fields that message names. */                                             \
    X(kMsgFieldName, 93101)                                                                        \
    X(kMsgFieldComment, 93102)                                                                     \
    X(kMsgFieldPassword, 93103)                                                                    \
    X(kMsgFieldSpecificAttributes, 93104)                                                          \
    X(kMsgFieldPath, 93105)                                                                        \
    X(kMsgFieldProject, 93106)                                                                     \
    X(kMsgFieldPhone, 93107)                                                                       \
    X(kMsgFieldMnemonic, 93108)                                                                    \
    X(kMsgFieldAddress, 93109)                                                                     \
    X(kMsgFieldParameter, 93110)                                                                   \
    /* Forms that store what they show (block 93400-93499). */                                    \
    /* A typed name of an element that starts or ends with a blank. */                             \
    X(kMsgNameBlankEnds, 93400)                                                                    \
    /* The ranges that the host's address-byte text (0 to 255) does not state. */                  \
    X(kMsgAddressByteFrom1, 93401)                                                                 \
    X(kMsgPortTo35565, 93402)                                                                      \
    X(kMsgRouteTo127, 93403)                                                                       \
    X(kMsgRouteTo254, 93404)                                                                       \
    X(kMsgAddressTo254, 93405)                                                                     \
    X(kMsgFirstRouteFrom1, 93406)                                                                  \
    X(kMsgRouteTo255, 93407)                                                                       \
    /* Bridge-station and typed-parameter equipment forms (block 92200-92299). */                  \
    /* A ',', '#', '"', CR or LF in a typed parameter, a sub-field of its COMM.DAT column. */      \
    X(kMsgParamSeparatorRefused, 92200)

#define QX_PROJECT_MESSAGE_CONSTANT(name, number) constexpr int name = number;
QX_PROJECT_MESSAGES(QX_PROJECT_MESSAGE_CONSTANT)
#undef QX_PROJECT_MESSAGE_CONSTANT

// Every project message number, in the list's order.
#define QX_PROJECT_MESSAGE_NUMBER(name, number) number,
inline constexpr int kProjectMessages[] = {QX_PROJECT_MESSAGES(QX_PROJECT_MESSAGE_NUMBER)};
#undef QX_PROJECT_MESSAGE_NUMBER
