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

// Block by block: "Enviando 1 de 3 blocos alterados", "Conferindo 1 de 3 blocos".
inline constexpr std::string_view kSendingBlock = "Enviando ";
inline constexpr std::string_view kCheckingBlock = "Conferindo ";
inline constexpr std::string_view kBlockOf = " de ";
inline constexpr std::string_view kBlocks = " blocos";
inline constexpr std::string_view kChangedBlocks = " blocos alterados";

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
// A block read back with other bytes than were written: followed by its addresses.
inline constexpr std::string_view kBlockNotConfirmed = "O painel não confirmou o bloco ";
inline constexpr std::string_view kBlocksNotConfirmed = "O painel não confirmou os blocos ";
// What an upload that failed part way did, each followed by a list of blocks.
inline constexpr std::string_view kBlocksVerified = "Blocos gravados e conferidos: ";
inline constexpr std::string_view kBlocksUnverified = "Blocos enviados, mas não conferidos: ";
inline constexpr std::string_view kBlockUnanswered = "Bloco sem confirmação do painel: ";
inline constexpr std::string_view kBlocksNotSent = "Blocos não enviados: ";
// A download that a dropped call ended can go on: "Continuar o download
// interrompido (30 de 37 blocos)".
inline constexpr std::string_view kResumeOffer = "Continuar o download interrompido (";
// An upload refused because an editor's value could not be stored; followed by the field.
inline constexpr std::string_view kUploadRefused =
    "As configurações não foram enviadas. Verifique o campo: ";
// The first status reply of a session could not store the editors in the image; the
// editors keep what the user typed. Followed by the field.
inline constexpr std::string_view kEditsKept =
    "As alterações foram mantidas na tela, mas não foram gravadas. Verifique o campo: ";

// The error box of a port that cannot be opened: followed by the port name.
inline constexpr std::string_view kPortError = "Erro ao abrir porta ";
// A configured port that does not exist: "Não há modem na porta COM1 (/dev/ttyS0)." + this.
inline constexpr std::string_view kNoModemOnPort = "Não há modem na porta ";
inline constexpr std::string_view kNoModemHowTo =
    "Para usar a linha telefônica, escolha a porta do modem em \"Configurações\"; para não usar "
    "modem, marque \"Desabilitar modem\" no mesmo lugar. Este aviso não será repetido.";

}  // namespace zelvox::link::texts
