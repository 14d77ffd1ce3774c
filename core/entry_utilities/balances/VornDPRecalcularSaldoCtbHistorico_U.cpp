/*
 * Lets the user choose companies and, once they confirm, rebuilds their monthly balances per
 * history through the shared RecalcularEmpresas, which receives the function that builds the SQL
 * commands, the three messages and a callback. The same object keeps the cdsEmpRecalc list, loaded
 * at creation and then emptied or refilled by AtualizarLista as the callback reports companies.
 * One declaration supplies the panel, the result columns and the menu entry, and the class is
 * registered by name together with it.
 */
#include "core/entry_utilities/balances/VornDPRecalcularSaldoCtbHistorico_U.h"

#include "core/entry_utilities/balances/ExecucaoRecalculoSaldo.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// The result columns carry the names that the query in AtualizarLista selects, so a column renamed
// here has to be renamed there too.
const fw::DeclaracaoProcesso kDeclDPRecalcularSaldoCtbHistorico{
    .caption = "Recalcular Saldos Contábeis por Histórico",
    .itens = {{.alias = "pCodigoEmpresa",
               .hint = "Informe quais as Empresas que devem ser processadas",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true}},
    .resultados =
        {{.nome = "cdsEmpRecalc",
          .campos =
              {{.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Smallint, .caption = "Empresa"},
               {.nome = "NOMEEMPRESA", .tipo = fw::TipoCampo::String, .tamanho = 200, .caption = "Descrição"},
               {.nome = "QTDLCTOCTB",
                .tipo = fw::TipoCampo::Integer,
                .caption = "Qtd. Lançamentos Contábeis"},
               {.nome = "CAMPOSTYLE", .tipo = fw::TipoCampo::Smallint, .caption = "Destaque"}}}},
    .menus = {{.categoria = "40 Utilitários\\110 Saldos Contábeis",
               .caption = "Recalcular Saldos Contábeis por Histórico",
               .ordem = 20}},
};

constexpr const char* kConfirmacaoRecalcularSaldoCtbHistorico =
    "AVISO: A execução deste processo pode diminuir o desempenho do Servidor.\nIMPORTANTE: Durante o "
    "processamento não devemos utilizar a contabilidade nas empresas em questão.\n\nDeseja realmente "
    "continuar?";

} // namespace

TVornDPRecalcularSaldoCtbHistorico::TVornDPRecalcularSaldoCtbHistorico(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPRecalcularSaldoCtbHistorico) {}

void TVornDPRecalcularSaldoCtbHistorico::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    // The list has no rows yet, so this call takes the loading branch and the 0 is not compared
    // with anything.
    AtualizarLista(0);
}

// A call does at most one of the two steps. With companies 1 and 2 listed and the cursor on 1, a
// call for 2 changes nothing, a call for 1 empties the list, and the call after that loads it
// again whatever its argument.
void TVornDPRecalcularSaldoCtbHistorico::AtualizarLista(int codigoEmpresa) {
    auto& lista = Resultado("cdsEmpRecalc");
    if (lista.RecordCount() == 0) {
        // The main connection: a run's uncommitted deletion on its private one is not seen here.
        lista.Close();
        lista.Abrir(
            GetSessao().GetConexao(),
            fmt::format("select E.CODIGOEMPRESA, E.NOMEEMPRESA, H.QTDLCTOCTB, (case when H.QTDLCTOCTB >= "
                        "{} then 1 else 0 end) as CAMPOSTYLE from EMPRESA E join EMPRESASALDOCTBHIST H on "
                        "H.CODIGOEMPRESA = E.CODIGOEMPRESA order by E.CODIGOEMPRESA",
                        kLancamentosDestaque));
    } else if (lista.FieldByName("CODIGOEMPRESA").AsInteger() == codigoEmpresa) {
        lista.EmptyDataSet();
    }
}

void TVornDPRecalcularSaldoCtbHistorico::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The answer is the position of the button: 0 is "Sim", and any other value leaves before a
    // company is looked up.
    if (fw::nMessageDlg(kConfirmacaoRecalcularSaldoCtbHistorico, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "ConfirmaRecalculoSaldoCtbHistorico") != 0)
        return;
    auto& con = GetSessao().GetConexao();
    const auto empresas = EmpresasParaRecalculo(con, Param("pCodigoEmpresa").GetAsString());
    RecalcularEmpresas(*this, con, empresas, &ComandosRecalculoSaldoCtbHistorico,
                       {.aguarde = "Aguarde! Recalculando os saldos contábeis por histórico...",
                        .sucesso = "Saldos contábeis por histórico recalculados com sucesso!",
                        .problema = "Problemas ao recalcular os saldos: "},
                       [this](int empresa) { AtualizarLista(empresa); });
}

// Has to stay below the declaration it reads: objects of one source file are initialised in the
// order they are defined.
static const fw::RegistrarClasse<TVornDPRecalcularSaldoCtbHistorico> registroRecalcularSaldoCtbHistorico{
    "TVornDPRecalcularSaldoCtbHistorico", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPRecalcularSaldoCtbHistorico, "TVornDPRecalcularSaldoCtbHistorico")};

} // namespace vorn
