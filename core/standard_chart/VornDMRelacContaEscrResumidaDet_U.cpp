/*
 * Declares the detail screen for the accounts listed under a summarised-bookkeeping period and
 * checks each record before it is accepted. Validation first reads the start and end dates from
 * the parent period row, because the detail table holds only the keys and the account. The dates
 * then pass through two checks: one looks up and down the classification tree for a conflicting
 * listing, the other looks for the same account in an overlapping period. Either check rejects the
 * record by raising a field error on CONTACTB.
 */
#include "core/standard_chart/VornDMRelacContaEscrResumidaDet_U.h"
#include "framework/data/UsosReferencia.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Formato.h"
#include "framework/base/Hash.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {

// The key joins the period's three columns with the account, so an account can occur once per SEQ
// but again under another SEQ. SEQ is required yet hidden, because the parent screen links its
// details through it.
const fw::DeclaracaoTela kDeclRelacContaEscrResumidaDet{
    .tabela = "RELACCONTAESCRRESUMIDADET",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;SEQ;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOESTAB", .required = true},
               {.nome = "SEQ",
                .definicao = fw::TnFieldDefinicao{.caption = "Sequência",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .tamanho = 9,
                                                  .required = true,
                                                  .visible = false}},
               {.nome = "CONTACTB", .required = true}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    // The accounts go with their period.
    .chavesEstrangeiras = {{.nome = "FK_RELACCONTAESCRRESUMIDADET_PER",
                            .colunas = {"CODIGOEMPRESA", "CODIGOESTAB", "SEQ"},
                            .tabelaRef = "RELACCONTAESCRRESUMIDA",
                            .cascata = true}},
    .menus = {{.categoria = "01 Cadastros\\02 Plano de Contas Específico",
               .caption = "Contas Contábeis",
               .ordem = 35,
               .criarMenu = false,
               .separador = true,
               .acaoPai = "actTVornDMRelacContaEscrResumida"}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCRelacContaEscrResumidaDet",
                         .menus = {fw::EntradaConsulta(
                             {.categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                              .caption = "Contas com Escrituração Resumida",
                              .ordem = 6})}},
};

// The inherited validation runs first, so the lookups below start only once it has let the record
// through. The type check then comes before the period check, and its message is the one shown
// when both would fail.
void TVornDMRelacContaEscrResumidaDet::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    const auto periodo = GetSessao().SQL().PegarValoresCampo(
        "RELACCONTAESCRRESUMIDA", "DATAINICIAL, DATAFINAL",
        "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND SEQ = :pSeq",
        {cds.FieldByName("CODIGOEMPRESA").Value(), cds.FieldByName("CODIGOESTAB").Value(),
         cds.FieldByName("SEQ").Value()});
    // Anything other than two values, or a null date, becomes a default fw::Data, so neither index
    // is read out of range.
    const auto data = [&](std::size_t i) {
        return periodo.size() == 2 && !periodo[i].IsNull() ? periodo[i].AsData() : fw::Data{};
    };
    ValidarTipoContaCTB(data(0), data(1));
    ValidarPeriodoContaCTB(data(0), data(1));
}

// Accounts of the company listed by this establishment in a period overlapping the dates, whose
// classification is like `classificacao`.
bool TVornDMRelacContaEscrResumidaDet::TemContaNoPeriodo(fw::Data dataInicial, fw::Data dataFinal,
                                                         const std::string& classificacao) {
    // Overlap is tested with inclusive bounds in three cases: the stored period starts inside the
    // given one, ends inside it, or encloses it. For 01/01 to 31/03, a stored period starting on
    // 31/03 counts. The join to PLANOESPEC supplies the classification, so the caller decides the
    // reach of the search: a trailing % finds descendants, a plain value finds that one
    // classification.
    auto& cds = CDS();
    auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "select D.CONTACTB from RELACCONTAESCRRESUMIDADET D join RELACCONTAESCRRESUMIDA R on D.CODIGOEMPRESA "
        "= "
        "R.CODIGOEMPRESA and D.CODIGOESTAB = R.CODIGOESTAB and D.SEQ = R.SEQ join PLANOESPEC P on "
        "P.CODIGOEMPRESA = D.CODIGOEMPRESA and P.CONTACTB = D.CONTACTB where D.CODIGOEMPRESA = :pCodigoEmp "
        "and "
        "D.CODIGOESTAB = :pCodigoEstab and ((R.DATAINICIAL between :pDataInicial and :pDataFinal) or "
        "(R.DATAFINAL between :pDataInicial and :pDataFinal) or (R.DATAINICIAL <= :pDataInicial and "
        "R.DATAFINAL >= :pDataFinal)) and P.CLASSIFCONTA like :pClassif",
        {cds.FieldByName("CODIGOEMPRESA").Value(), cds.FieldByName("CODIGOESTAB").Value(),
         fw::Variant(dataInicial), fw::Variant(dataFinal), fw::Variant(classificacao)});
    return rs->RecordCount() > 0;
}

// Type 1 takes the synthetic branch, which searches below the account; any other type searches
// above it. Both branches go through TemContaNoPeriodo with the same dates.
void TVornDMRelacContaEscrResumidaDet::ValidarTipoContaCTB(fw::Data dataInicial, fw::Data dataFinal) {
    auto& cds = CDS();
    const auto conta = GetSessao().SQL().PegarValoresCampo(
        "PLANOESPEC", "TIPOCONTA, CLASSIFCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {cds.FieldByName("CODIGOEMPRESA").Value(), cds.FieldByName("CONTACTB").Value()});
    // An account missing from the chart, or one with a null type, is treated as type 2 and so
    // follows the analytic branch.
    const int tipo = conta.size() == 2 && !conta[0].IsNull() ? conta[0].AsInt() : 2;
    const std::string classificacao = conta.size() == 2 ? conta[1].AsString() : std::string();
    if (tipo == 1) {
        if (TemContaNoPeriodo(dataInicial, dataFinal, classificacao + ".%"))
            throw fw::EnField("CONTACTB",
                              "Não é permitido lançar conta sintética quando existe uma analítica no "
                              "mesmo grupo e período.");
        return;
    }
    for (auto acima = fw::RetirarUltimoNivelClassificacao(classificacao); !acima.empty();
         acima = fw::RetirarUltimoNivelClassificacao(acima))
        if (TemContaNoPeriodo(dataInicial, dataFinal, acima))
            throw fw::EnField("CONTACTB",
                              "Não é permitido lançar conta analítica quando existe uma sintética no "
                              "mesmo grupo e período.");
}

// The query brings the account's periods from the whole company, and the establishment is compared
// in the loop. Ordering by start date makes the error quote the earliest overlapping period.
void TVornDMRelacContaEscrResumidaDet::ValidarPeriodoContaCTB(fw::Data dataInicial, fw::Data dataFinal) {
    auto& cds = CDS();
    auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "select R.DATAINICIAL, R.DATAFINAL, R.CODIGOESTAB from RELACCONTAESCRRESUMIDA R join "
        "RELACCONTAESCRRESUMIDADET D on D.CODIGOEMPRESA = R.CODIGOEMPRESA and D.CODIGOESTAB = "
        "R.CODIGOESTAB and D.SEQ = R.SEQ where D.CODIGOEMPRESA = :pEmpresa and D.CONTACTB = "
        ":pConta order by R.DATAINICIAL",
        {cds.FieldByName("CODIGOEMPRESA").Value(), cds.FieldByName("CONTACTB").Value()});
    const int estab = cds.FieldByName("CODIGOESTAB").AsInteger();
    const auto dentro = [](fw::Data d, fw::Data ini, fw::Data fim) { return d >= ini && d <= fim; };
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto ini = rs->Valor(i, 0).AsData();
        const auto fim = rs->Valor(i, 1).AsData();
        // The first two tests catch a new period with an end inside the stored one, as 15/03 to
        // 15/04 against 01/01 to 31/03. The third catches a new period that encloses the stored
        // one, where neither of its own ends falls inside.
        const bool sobrepoe = dentro(dataInicial, ini, fim) || dentro(dataFinal, ini, fim) ||
                              (ini >= dataInicial && fim <= dataFinal);
        // Another establishment may list the same account for the same dates, so an overlap alone
        // is not an error.
        if (sobrepoe && rs->Valor(i, 2).AsInt() == estab)
            throw fw::EnField("CONTACTB",
                              "Para a conta informada existe um registro cujo as datas compreendem entre \"" +
                                  fw::FormatDateTime("dd/mm/yyyy", ini) + "\" e \"" +
                                  fw::FormatDateTime("dd/mm/yyyy", fim) +
                                  "\". Informe um período inferior ou posterior a estas datas.");
    }
}

// Objects at namespace scope in one source file are initialised from top to bottom, so the
// declaration must stay above this registration.
static const fw::RegistrarCadastro<TVornDMRelacContaEscrResumidaDet> regDMRelacContaEscrResumidaDet{
    "TVornDMRelacContaEscrResumidaDet", kDeclRelacContaEscrResumidaDet};

// Names the columns through which this table refers to an account. The company comes first because
// an account number is looked up within its company.
static const fw::RegistrarUso usoRelacContaEscrResumidaDetConta{
    {.tipo = "CONTACTB",
     .tabela = "RELACCONTAESCRRESUMIDADET",
     .colunas = "CODIGOEMPRESA;CONTACTB",
     .descricao = "relações de contas da escrituração resumida"}};

} // namespace vorn
