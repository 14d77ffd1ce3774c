/*
 * Rebuilds the stored accounting balances of the chosen companies, narrowed by balance type,
 * account and period. ValidarDado first refuses a period that does not cover whole months;
 * ExecutarProcesso then asks for confirmation, resolves the company selection and gathers the
 * other parameters into one filter. RecalcularEmpresas goes through the companies and calls back
 * for the SQL commands of each, built from that filter with the company filled in. The declaration
 * feeds both the panel and the registration by class name.
 */
#include "core/entry_utilities/balances/VornDPRecalcularSaldoCtb_U.h"

#include "core/entry_utilities/balances/ExecucaoRecalculoSaldo.h"
#include "framework/base/Texto.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

// Only the companies and the balance type are required, and the type starts with all three values
// checked. Period and accounts may stay empty, which leaves the rebuild unrestricted on that side.
const fw::DeclaracaoProcesso kDeclDPRecalcularSaldoCtb{
    .caption = "Recalcular Saldos Contábeis",
    .itens = {{.alias = "pCodigoEmpresa",
               .hint = "Informe quais as Empresas que devem ser processadas",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pTipoSaldo",
               .caption = "Tipo Saldo",
               .hint = "Informe o tipo de saldo que deseja atualizar",
               .tipo = fw::TipoItemParam::CheckList,
               .padrao = "LN;LS;LF",
               .requerido = true,
               .listaValores = "Normal=LN;Societário=LS;Fiscal=LF"},
              {.alias = "pPeriodoInicial",
               .caption = "Período Inicial",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA"},
              {.alias = "pPeriodoFinal",
               .caption = "Período Final",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA"},
              {.alias = "pContaCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CONTACTB"}},
    .menus = {{.categoria = "40 Utilitários\\120 Saldos Contábeis",
               .caption = "Recalcular Saldos Contábeis",
               .ordem = 10}},
};

constexpr const char* kConfirmacaoRecalcularSaldoCtb =
    "AVISO: Não é recomendável a utilização deste processo! Apenas em situações de problemas com a base de "
    "dados ou em casos de erro de saldos constatados. A execução deste processo pode diminuir o desempenho "
    "do "
    "Servidor.\nIMPORTANTE: Durante o processamento não devemos utilizar a contabilidade nas empresas em "
    "questão.\n\nDeseja realmente continuar?";

} // namespace

TVornDPRecalcularSaldoCtb::TVornDPRecalcularSaldoCtb(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPRecalcularSaldoCtb) {}

void TVornDPRecalcularSaldoCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Whole months only: the monthly table is rebuilt from the daily one of the same period.
    const auto inicio = Param("pPeriodoInicial").GetAsDate();
    // An empty start is accepted and means no lower bound. 01/03/2024 passes, while 15/03/2024 is
    // refused, because a month rebuilt from half its days would lose the other half.
    if (!inicio.IsNull() && inicio != inicio.PrimeiroDiaMes())
        throw fw::ENError("A data inicial deve corresponder ao primeiro dia do mês!");
    const auto fim = Param("pPeriodoFinal").GetAsDate();
    // The end follows the same rule at the other edge of the month: 30/04/2024 passes and
    // 29/04/2024 does not.
    if (!fim.IsNull() && !fim.EhUltimoDiaMes())
        throw fw::ENError("A data final deve corresponder ao último dia do mês!");
}

void TVornDPRecalcularSaldoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Any answer but 0, the position of "Sim", ends the run with the balances untouched.
    if (fw::nMessageDlg(kConfirmacaoRecalcularSaldoCtb, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "ConfirmaRecalculoSaldoCtb") != 0)
        return;
    auto& con = GetSessao().GetConexao();
    const auto empresas = EmpresasParaRecalculo(con, Param("pCodigoEmpresa").GetAsString());
    // Read once for the whole run. The company is the one member left open here, since it changes
    // from one call to the next.
    FiltroRecalculoSaldo filtro{.tipos = fw::Trim(Param("pTipoSaldo").GetAsString()),
                                .contas = fw::Trim(Param("pContaCtb").GetAsString()),
                                .inicio = Param("pPeriodoInicial").GetAsDate(),
                                .fim = Param("pPeriodoFinal").GetAsDate()};
    // The lambda owns a copy of the filter and is mutable so that it can write the company into
    // it. Each call overwrites the company of the call before, while types, accounts and period
    // stay the same.
    RecalcularEmpresas(*this, con, empresas,
                       [filtro](int empresa, fw::Dialeto d) mutable {
                           filtro.codigoEmpresa = empresa;
                           return ComandosRecalculoSaldoCtb(filtro, d);
                       },
                       {.aguarde = "Aguarde! Recalculando os saldos contábeis...",
                        .sucesso = "Saldos contábeis recalculados com sucesso!",
                        .problema = "Problemas ao recalcular o saldo: "});
}

// Defined after the declaration on purpose, because its initialiser reads it while the program
// starts.
static const fw::RegistrarClasse<TVornDPRecalcularSaldoCtb> registroRecalcularSaldoCtb{
    "TVornDPRecalcularSaldoCtb", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPRecalcularSaldoCtb, "TVornDPRecalcularSaldoCtb")};

} // namespace vorn
