#pragma once

#include <string_view>

namespace zelvox::link::texts {

// What the link shows the user (UTF-8; the window converts at its boundary).

// Captions of the connect command.
inline constexpr std::string_view kCaptionConnect = "Conectar ao painel...";
inline constexpr std::string_view kCaptionCancel = "Cancelar";
inline constexpr std::string_view kCaptionDisconnect = "Desconectar";

// Status bar.
inline constexpr std::string_view kReady = "Pronto";
inline constexpr std::string_view kDialing = "Discando, aguarde...";
inline constexpr std::string_view kConnected = "Conectado";
inline constexpr std::string_view kDisconnected = "Desconectado";
inline constexpr std::string_view kReceiving = "Recebendo dados, aguarde...";
inline constexpr std::string_view kSending = "Transmitindo dados, aguarde...";
inline constexpr std::string_view kTryAgain = "Erro tente novamente";
inline constexpr std::string_view kWait = "Aguarde";

// Notices.
inline constexpr std::string_view kModemNotAnswering = "Modem não responde corretamente";
inline constexpr std::string_view kCarrierLost =
    "Falha na comunicação com o painel. Conexão finalizada";
inline constexpr std::string_view kCallBack = "O painel deverá retornar a ligação, aguarde";
inline constexpr std::string_view kWrongPassword =
    "Não foi possível conectar-se ao painel. Verifique a senha";
inline constexpr std::string_view kNoLogin = "Não foi possível conectar-se ao painel.";
inline constexpr std::string_view kNoAnswer = "Não foi possível conectar-se ao painel";
// Followed by " " and the maker's web address when one is configured.
inline constexpr std::string_view kNewerProgram =
    "O painel necessita de uma versão mais nova do Zelvox. Baixe a versão atualizada em";
inline constexpr std::string_view kAccountNotConnected = "A conta informada não está conectada";
inline constexpr std::string_view kUnsolicited = "Recebeu pacotes que não foram solicitados";
inline constexpr std::string_view kSocketError = "Falha na conexão verifique o endereço IP";
inline constexpr std::string_view kReadFailed =
    "Falha na recepção das configurações, tente novamente";
inline constexpr std::string_view kWriteFailed =
    "Falha no envio das configurações, tente novamente";
// An upload refused because an editor's value could not be stored; followed by the field.
inline constexpr std::string_view kUploadRefused =
    "As configurações não foram enviadas. Verifique o campo: ";
// The first status reply of a session could not store the editors in the image; the
// editors keep what the user typed. Followed by the field.
inline constexpr std::string_view kEditsKept =
    "As alterações foram mantidas na tela, mas não foram gravadas. Verifique o campo: ";

// The error box of a port that cannot be opened: followed by the port name.
inline constexpr std::string_view kPortError = "Erro ao abrir porta ";

}  // namespace zelvox::link::texts
