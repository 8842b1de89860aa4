/*
 * Gives the numbers that a service-and-viewer message carries as plain enums with fixed values and
 * registers them with Qt's meta-object system, so that a value can be turned into its name at run
 * time. The enums sit in a nested namespace, and a using directive makes them visible in korvanta
 * without a prefix.
 */
#pragma once

#include <QObject>
#include <QString>

// The enumerations of the service-and-viewer message; the ordinals are stored.
namespace korvanta {
namespace KorvantaEnumsUtils {
// Q_ENUM_NS below works only in a namespace that carries this macro. It declares the namespace's
// staticMetaObject, which moc generates, so the header has to go through moc.
Q_NAMESPACE

enum TCompressMode : int {
    CompressModeNone = 0,
    CompressModeZip100 = 1,
};
Q_ENUM_NS(TCompressMode)

enum TDataFormat : int {
    DataFormatUnknown = 0,
    DataFormatXML = 1,
    // BuildServiceCommandReply puts this format on the answers to service commands.
    DataFormatBinary = 2,
};
Q_ENUM_NS(TDataFormat)

enum TSocketMessageSendState : int {
    SocketMessageSendStateNone = 0,
    SocketMessageSendStateConnecting = 1,
    SocketMessageSendStateSend = 2,
    SocketMessageSendStateWaitOfAck = 3,
    SocketMessageSendStateSended = 4,
    SocketMessageSendStateSleep = 5,
    SocketMessageSendStateError = 6,
};
Q_ENUM_NS(TSocketMessageSendState)

// Shared with the network's own messages; between service and viewer only 45 (a reply of the
// service) and 46 (a viewer command, and whatever the service sends on its own) occur.
enum TMessageType : int {
    // Also the type of the blank message that TMessageHandler posts when a received one cannot be
    // unwrapped. InterpretMessage drops it without a word, whereas other types it does not handle
    // are reported as unknown.
    MessageTypeUnknown = 0,
    MessageTypeCommand = 1,
    MessageTypeRequest = 2,
    MessageTypeIpRequest = 3,
    MessageTypeMyIpRequest = 4,
    MessageTypeIpResponse = 5,
    MessageTypeDocument = 6,
    MessageTypeMail = 7,
    MessageTypeNetworkAffiliation = 8,
    MessageTypeInquire = 9,
    MessageTypeAcknowledge = 10,
    MessageTypeError_ = 11,
    MessageTypeConnectionTest = 12,
    MessageTypeConnectionTestResponse = 13,
    MessageTypeUpdateNetServerProperties = 14,
    MessageTypeUpdateServerProperties = 15,
    MessageTypeUpdateNetworkProperties = 16,
    MessageTypeUpdateAdminProperties = 17,
    MessageTypeUpdateUsedNetworkProperties = 18,
    MessageTypeUpdateParticipantProperties = 19,
    MessageTypeUpdateMyEnvironment = 20,
    MessageTypeRegisterParticipant = 21,
    MessageTypeRegistredParticipant = 22,
    MessageTypeNewParticipant = 23,
    MessageTypeUpdateNetServerEnvironment = 24,
    MessageTypeMyKorvantaFiles = 25,
    MessageTypeNewUpdateFiles = 26,
    MessageTypeRequestMyPostBox = 27,
    MessageTypeResponsePostBox = 28,
    MessageTypeDeleteObjects = 29,
    MessageTypeDLLGetMails = 30,
    MessageTypeDLLGetMail = 31,
    MessageTypeDLLGetEnvironment = 32,
    MessageTypeAckImportCertificate = 33,
    MessageTypeParticipantWantDeleteParticipant = 34,
    MessageTypeRequestForeignUpdate = 35,
    MessageTypeResponseForeignUpdate = 36,
    MessageTypeErrorRemoteServerIsEmpty = 37,
    MessageTypeErrorOwnServerIsEmpty = 38,
    MessageTypeErrorIAmNotTheServer = 39,
    MessageTypeErrorFalseCRC = 40,
    MessageTypeTimeOutWaitOfAck = 41,
    MessageTypeRegisterPatient = 42,
    MessageTypeRequestRegisterPatients = 43,
    MessageTypeResponseRegisterPatients = 44,
    // Set on the answers to the run, stop and kill commands. Sent by a viewer, it counts as an
    // unknown message type.
    MessageTypeServiceCommand = 45,
    // The one type whose Command the message handler looks at; the log file answer goes out under
    // it too.
    MessageTypeServiceViewerCommand = 46,
    MessageTypePopDocuments = 47,
};
Q_ENUM_NS(TMessageType)

} // namespace KorvantaEnumsUtils
using namespace KorvantaEnumsUtils;

// "none", "connecting", "senden", ...; "unbekannter Status" for any other value.
QString SocketMessageSendStateToString(int State);

} // namespace korvanta
