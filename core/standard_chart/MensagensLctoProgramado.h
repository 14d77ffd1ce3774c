#pragma once
// Texts of the programmed-entry templates and of their cost-centre split.

#include <string_view>

namespace vorn {

// Standard templates take codes up to this one; the companies' own templates the codes above it.
inline constexpr int kUltimoCodigoLctoProgPadrao = 5000;

namespace msg {

inline constexpr std::string_view VornSCodigoLctoProgPadraoInvalido =
    "Código Inválido. Para lançamentos programados padrões utilize um código entre 1 e 5000.";
inline constexpr std::string_view VornSCodigoLctoProgEspecReservado =
    "Código do Lançamento menor ou igual a 5000, não pode ser alterado ou Inserido ";

} // namespace msg
} // namespace vorn

namespace vorn::msg {

// Duplicating company templates into other companies.
inline constexpr std::string_view VornSDuplicarLctoProgSemDestino =
    "Não existe Lançamentos Programados Específicos para os paramêtros informados.";
// After the establishment's short name.
inline constexpr std::string_view VornSDuplicarLctoProgDestinoIgualOrigem =
    " : A Empresa de destino não pode ser igual a origem.";
inline constexpr std::string_view VornSDuplicarLctoProgContaAusente =
    " : Conta Contábil da Empresa Origem não está Configurada no plano de contas específico da empresa "
    "destino";
inline constexpr std::string_view VornSDuplicarLctoProgUmaRegra =
    " : A regra da origem foi copiada com sucesso para o destino.";
inline constexpr std::string_view VornSDuplicarLctoProgNenhumaRegra =
    " : Nenhuma regra encontrada na origem.";
// The count of rules copied.
inline constexpr std::string_view VornSDuplicarLctoProgRegras =
    " : Foram copiadas {} regras da origem com sucesso para o destino.";
inline constexpr std::string_view VornSDuplicarLctoProgCancelado = "Operação cancelada pelo usuário.";
inline constexpr std::string_view VornSDuplicarLctoProgCanceladoNadaSalvo =
    "Nenhuma alteração foi salva no banco de dados.";
inline constexpr std::string_view VornSDuplicarLctoProgSucesso = "Operação concluída com sucesso!";
inline constexpr std::string_view VornSDuplicarLctoProgComAvisos = "Operação concluída, verifique os avisos.";
inline constexpr std::string_view VornSDuplicarLctoProgNenhumRegistro = "Nenhum registro foi Duplicado.";
inline constexpr std::string_view VornSDuplicarLctoProgUmRegistro =
    "Foi salvo 1 registro com sucesso no banco de dados.";
// The count of records.
inline constexpr std::string_view VornSDuplicarLctoProgRegistros =
    "Foram salvos {} registros com sucesso no banco de dados.";
// Followed by the database's text.
inline constexpr std::string_view VornSDuplicarLctoProgErro =
    "Nenhuma alteração foi salva no banco de dados : ";

} // namespace vorn::msg
