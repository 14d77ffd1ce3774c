/*
 * Builds a company's statement of changes in equity as a dataset with one row per history and one
 * currency column per configured column. Validation stores the company, branches, entry types and
 * currency that the run then relies on. The run loads the configuration, lays out the dataset,
 * fills it period by period with an opening row and movement rows, and ends with a closing row.
 * Opening balances come from another process run as an engine, while movements are queried from
 * the entries. The totals gathered for the main period feed both the closing row and the rules
 * that show or hide columns, so those steps must follow the movements.
 */
#include "core/statements/dmpl/VornDPConsultaDMPL_U.h"

#include "core/statements/consultations/DocumentosConsultas.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;

constexpr const char* kClasseDPConsultaDMPL = "TVornDPConsultaDMPL";
constexpr const char* kMotorDPConsultaDMPL = "TVornDPGerarSaldoCtbIndividual";
// Two sections: the second applies to negative amounts and puts them in parentheses instead of
// showing a minus sign.
constexpr const char* kFormatoDPConsultaDMPL = "##,###,##0.00;(##,###,##0.00)";
// Shared by the declared result, the working dataset and the shortening of texts, so that all
// three agree on the width.
constexpr std::size_t kTamanhoHistoricoDPConsultaDMPL = 200;

// The aliases are the only link between these parameters and the code that reads them by name, so
// both sides must change together. The currency is optional: left empty it is read as 0, which
// means amounts are neither converted nor taken in functional currency.
const fw::DeclaracaoProcesso kDeclDPConsultaDMPL{
    .caption = "Consulta de Conjunto dos Lançamentos Contábeis",
    .itens = {fw::ItemEmpresaConsulta(),
              fw::ItemFilialConsulta(),
              {.alias = "pTipoSaldo",
               .caption = "Tipo Saldo",
               .tipo = TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Societário=0;Fiscal=1"},
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final"),
              fw::ItemSimNaoConsulta("pIncluirPeriodoAnterior", "Incluir Período Anterior"),
              fw::ItemDataCondicionalConsulta("pDataInicialAnt", "Data Inicial Período Anterior"),
              fw::ItemDataCondicionalConsulta("pDataFinalAnt", "Data Final Período Anterior"),
              {.alias = "pCodigoMoeda", .tipo = TipoItemParam::Inteiro, .dicionario = "CODIGOMOEDA"},
              {.alias = "pEhRelatorio",
               .caption = "Relatório",
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .visivel = false}},
    // A copy of the rows for the browser and the exports; the columns come with each run. Opening,
    // movement and closing rows do not add up, so the grid has no totals line.
    .resultados = {{.nome = "nClientDataSet",
                    .campos = {{.nome = "Historico",
                                .tipo = TipoCampo::String,
                                .tamanho = static_cast<int>(kTamanhoHistoricoDPConsultaDMPL),
                                .caption = " "}},
                    .totaisGrade = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas",
               .caption = "Demonstração das Mutações do Patrimônio Líquido (DMPL)",
               .ordem = 140}},
};

// A history longer than the field is shortened at a character boundary, never refused.
std::string HistoricoCabeDPConsultaDMPL(std::string texto) {
    // Length is counted in characters, not bytes, so accented letters do not use up the limit
    // faster. A text of exactly 200 characters passes unchanged.
    if (fw::ComprimentoUTF8(texto) <= kTamanhoHistoricoDPConsultaDMPL) return texto;
    return fw::CortarUTF8(texto, kTamanhoHistoricoDPConsultaDMPL);
}

// A null balance counts as zero, so that the account still gets an entry in the map of opening
// balances.
Decimal ValorDPConsultaDMPL(const fw::Variant& v) {
    return v.IsNull() ? Decimal() : fw::RoundValor(v.AsDecimal());
}

} // namespace

// Applies a column's print rule to its closing total. A null total means that nothing was added to
// the column in the main period and is treated as zero: rules 4 and 6 then show the column, while
// 2, 3, 5 and 8 hide it.
bool ColunaVisivelDMPL(int imprimir, const TValorDMPL* total) {
    const Decimal valor = total ? total->Valor : Decimal();
    switch (imprimir) {
    case 2:
        return !valor.IsZero();
    case 3:
        return valor > Decimal();
    case 4:
        return valor >= Decimal();
    case 5:
        return valor < Decimal();
    case 6:
        return valor <= Decimal();
    case 8:
        // Looks at whether a nonzero amount was ever added, not at the closing. An opening of 100
        // followed by a debit of 100 closes at zero: rule 2 hides that column, but this one shows
        // it.
        return total && total->MostraColuna;
    case 1:
    case 7:
        return true; // 1 always, 7 the title only
    default:
        return false; // a rule the configuration's list does not hold shows nothing
    }
}

TVornDPConsultaDMPL::TVornDPConsultaDMPL(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPConsultaDMPL), FDados(std::make_shared<fw::TnClientDataSet>("nClientDataSet")),
      FDicTotal(std::make_shared<TDicTotalDMPL>()) {
    // Both objects are published by shared pointer, so later runs must refill these same
    // instances; replacing them would leave holders of the published pointers with old data.
    SetObjeto("dataset", FDados);
    SetObjeto("dictotal", FDicTotal);
    // The previous period's dates are asked for exactly while it is included.
    npqPowerParam().SetOnParamChange([this](fw::TnpqParamItem& item) {
        // The handler is called for changes of other parameters too, and those must leave the two
        // dates as they are.
        if (!fw::MesmoTexto(item.Alias(), "pIncluirPeriodoAnterior")) return;
        const bool incluir = fw::Trim(item.GetAsString()) == "1";
        for (const char* alias : {"pDataInicialAnt", "pDataFinalAnt"}) {
            Param(alias).SetHabilitado(incluir);
            Param(alias).SetRequerido(incluir);
        }
    });
}

std::string TVornDPConsultaDMPL::GetFormClass() const {
    return "TVornFMConsultaDMPL";
}

std::vector<std::string> TVornDPConsultaDMPL::PegarRelatorios() const {
    return {"VornRRDMPL"};
}

void TVornDPConsultaDMPL::ValidarDado() {
    // The general checks run first; the method below then reads the parameters and fills the
    // members used by the run.
    TnDMPowerParam::ValidarDado();
    ValidarParametros();
}

void TVornDPConsultaDMPL::ValidarParametros() {
    const auto empresa = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    FCodigoEmpresa = fw::InteiroOuZero(empresa);
    // An empty company is read as 0, so this one test refuses a missing, zero or negative code.
    if (FCodigoEmpresa <= 0) throw fw::EnParam("pCodigoEmpresa", "Informe uma empresa.");
    FCodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
    fw::ParseIntervalo(FCodigoEstab); // a malformed selection is refused before any query
    FTipoSaldo = fw::InteiroOuZero(fw::Trim(Param("pTipoSaldo").GetAsString()));
    auto& ifrs = fw::ControleOpcaoIFRS(GetSessao());
    // The option is asked per company, so the company has to be set before the question.
    ifrs.SetCodigoEmpresa(FCodigoEmpresa);
    // Chooses the entry types the movements are filtered by. With the IFRS option, balance type 0
    // gives "LN;LS" and 1 gives "LN;LF"; without it the balance type plays no part and the list is
    // "LN;LS".
    if (ifrs.GetEhOptanteIFRS())
        FTipoLctoCtb = std::string("LN;") + (FTipoSaldo == 0 ? "LS" : FTipoSaldo == 1 ? "LF" : "");
    else
        FTipoLctoCtb = "LN;LS";
    FCodigoMoeda = fw::InteiroOuZero(fw::Trim(Param("pCodigoMoeda").GetAsString()));
    // True when a currency was chosen and a selected branch has a valid option for it in the
    // period. Amounts are then read already in that currency; with a currency but no such option,
    // GerarPeriodo converts each amount itself. With no currency the first test ends the
    // expression and the option is not consulted.
    FGerarSaldoMoedaFuncional =
        FCodigoMoeda != 0 &&
        fw::ControleOpcaoMoedaFuncional(GetSessao())
            .TemFilialComOpcaoValida(FCodigoEmpresa, FCodigoMoeda, FCodigoEstab,
                                     Param("pDataInicial").GetAsDate(), Param("pDataFinal").GetAsDate());
}

void TVornDPConsultaDMPL::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Emptied in place because the object is shared. Without this, a second run would add its
    // amounts to the closing of the first.
    FDicTotal->clear();
    CarregarConfiguracao();
    MontarEstrutura();
    // The previous period goes first so that its rows stand above the main ones. Passing false
    // keeps its amounts out of the totals, so the closing row is the main period's opening plus
    // its movements and nothing is counted twice.
    if (Param("pIncluirPeriodoAnterior").GetAsBool())
        GerarPeriodo(Param("pDataInicialAnt").GetAsDate(), Param("pDataFinalAnt").GetAsDate(), false);
    GerarPeriodo(Param("pDataInicial").GetAsDate(), Param("pDataFinal").GetAsDate(), true);
    LinhaFechamento();
    // Must come after both periods, when the totals are complete, and before the document, which
    // leaves out the hidden columns.
    MostrarColunasPelaRegra();
    fw::CopyDataCDS(*FDados, Resultado("nClientDataSet"));
    SetObjeto("pEhRelatorio", std::make_shared<std::string>(Param("pEhRelatorio").GetAsString()));
    MontarDocumento();
    // Put on the panel by the result form, when one is open.
    if (FindAction("ActOcultarBandasSemColunasVisiveis") != nullptr)
        ExecutarAction("ActOcultarBandasSemColunasVisiveis");
}

// Only accounts of the company chart take part.
void TVornDPConsultaDMPL::CarregarConfiguracao() {
    FColunas.clear();
    auto& con = GetSessao().GetConexao();
    // Inner joins drop a configured column whose type or item no longer exists. ORDEM is more than
    // a sort key: it becomes the name of the dataset field and the key of the totals, so each
    // column needs its own value. A null print rule is read as 1, which always shows the column.
    const auto plano = fw::ExecutarSQL(
        con,
        "select D.ORDEM, T.CODIGOTIPOCONTA, T.DESCRICAO, I.CODIGOITEMCONTA, I.DESCRICAO, D.IMPRIMIR from "
        "TIPOCONTADMPL T join TIPOCONTADMPLITEM I on T.CODIGOTIPOCONTA = I.CODIGOTIPOCONTA join CFGDMPL D on "
        "D.CODIGOTIPOCONTA = I.CODIGOTIPOCONTA and D.CODIGOITEMCONTA = I.CODIGOITEMCONTA where "
        "D.CODIGOEMPRESA = :pEmpresa order by D.ORDEM",
        {FCodigoEmpresa});
    for (const auto& l : plano->Linhas())
        FColunas.push_back({.ordem = l[0].AsString(),
                            .tipo = l[1].AsInt(),
                            .descricaoTipo = l[2].AsString(),
                            .item = l[3].AsInt(),
                            .descricaoItem = l[4].AsString(),
                            .imprimir = l[5].IsNull() ? 1 : l[5].AsInt()});
    const auto contas =
        fw::ExecutarSQL(con,
                        "select D.CODIGOTIPOCONTA, D.CODIGOITEMCONTA, D.CONTACTB from "
                        "CFGDMPLCONTA D join PLANOESPEC P on P.CODIGOEMPRESA = D.CODIGOEMPRESA "
                        "and P.CONTACTB = D.CONTACTB where D.CODIGOEMPRESA = :pEmpresa order "
                        "by D.CODIGOTIPOCONTA, D.CODIGOITEMCONTA, D.CONTACTB",
                        {FCodigoEmpresa});
    // Built together with the account lists of FColunas and holding positions in that vector, so
    // it is valid only while FColunas is unchanged. An account configured in the first and third
    // columns maps to 0 and 2, and its movements go to both.
    FColunasDaConta.clear();
    for (std::size_t i = 0; i < FColunas.size(); ++i)
        for (const auto& l : contas->Linhas())
            if (l[0].AsInt() == FColunas[i].tipo && l[1].AsInt() == FColunas[i].item) {
                FColunas[i].contas.push_back(l[2].AsInt64());
                FColunasDaConta[l[2].AsInt64()].push_back(i);
            }
}

void TVornDPConsultaDMPL::MontarEstrutura() {
    auto& ds = *FDados;
    // The columns depend on the company's configuration, so the fields of an earlier run are
    // removed before new ones are added.
    ds.Close();
    ds.RemoverCampos();
    ds.AddField("Historico", TipoCampo::String, static_cast<int>(kTamanhoHistoricoDPConsultaDMPL))
        .SetDisplayLabel(" ");
    for (const auto& c : FColunas) {
        // Named by the order text, not by the caption, because captions may repeat between types.
        // Somar, the closing row and the document find the field by this name.
        auto& campo = ds.AddField(c.ordem, TipoCampo::Currency);
        campo.SetDisplayLabel(c.descricaoItem);
        campo.SetDisplayFormat(kFormatoDPConsultaDMPL);
    }
    auto& total = ds.AddField("Total", TipoCampo::Currency);
    total.SetDisplayLabel("Total");
    total.SetDisplayFormat(kFormatoDPConsultaDMPL);
    ds.CreateDataSet();
}

// Runs the balance engine for the period and returns the opening balance by account. Accounts the
// engine does not list are absent from the map, and the caller leaves their columns untouched.
std::map<std::int64_t, Decimal> TVornDPConsultaDMPL::SaldosAnteriores(fw::Data inicial, fw::Data final) {
    auto& motor = fw::CriarDMComo<fw::TnDMPowerParam>(kMotorDPConsultaDMPL, this, "DMPL");
    motor.LimparParamsINI();
    motor.AplicarTextos({{"pCodigoEmpresa", std::to_string(FCodigoEmpresa)},
                         {"pCodigoEstab", FCodigoEstab},
                         {"pCodigoMoeda", Param("pCodigoMoeda").GetAsString()},
                         {"pDataInicial", inicial.ToString()},
                         {"pDataFinal", final.ToString()},
                         {"pValidarPeriodoIFRS", "0"},
                         {"pListarContasMovimentoZero", "0"},
                         {"pTipoSaldoCtb", std::to_string(FTipoSaldo)}});
    motor.Executar();
    auto& cds = motor.Componente<fw::TnClientDataSet>("nClientDataSet");
    // Filled with emplace, which does not overwrite: if an account comes with 100 and later with
    // 80, the 100 stays.
    std::map<std::int64_t, Decimal> saldos;
    // The field references are taken once and follow the dataset's current row as the loop
    // advances.
    auto& conta = cds.FieldByName("CONTACTB");
    auto& saldo = cds.FieldByName("SALDOANTERIOR");
    // The first row of an account, as the engine orders them.
    for (cds.First(); !cds.Eof(); cds.Next())
        if (!conta.IsNull()) saldos.emplace(conta.AsInt64(), ValorDPConsultaDMPL(saldo.Value()));
    return saldos;
}

// One grouped query: each side of the entries on a configured account, per history, date and account;
// in functional currency also the closing's rows, whatever their sign.
std::unique_ptr<fw::RowSet> TVornDPConsultaDMPL::Movimentos(fw::Data inicial, fw::Data final) {
    const std::string valor = FGerarSaldoMoedaFuncional ? "L.VALORLCTOMOEDA" : "L.VALORLCTOCTB";
    // Appended to each branch of the union, including those on the closing table, so both tables
    // must have these two columns under the alias L.
    const auto condicoes =
        fw::FiltroInclusion("L.CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true) +
        fw::FilterInterval("L.TIPOLANCAMENTO", FTipoLctoCtb, fw::TipoFiltro::Texto, true);
    // Writes one branch of the union: an origin letter, the side's account column, and the table,
    // date and amount to use. Grouping includes the complement, so one history can return several
    // rows for the same date and account; GerarPeriodo merges them.
    const auto ramo = [&](const char* origem, const char* lado, const char* tabela, const char* data,
                          const std::string& soma, const std::string& sinal) {
        return fmt::format(
            "select cast({0} as varchar(1)) ORIGEM, L.CODIGOHISTCTB, {3} DATALCTOCTB, L.{1} CONTACTB, "
            "D.DETALHARHISTORICO, L.COMPLHIST, H.DESCRHISTCTB, sum({4}) VALORLCTOCTB from {2} L inner join "
            "CFGDMPLCONTA D on L.CODIGOEMPRESA = D.CODIGOEMPRESA and L.{1} = D.CONTACTB left join "
            "HISTORICOCTB "
            "H on L.CODIGOHISTCTB = H.CODIGOHISTCTB where L.CODIGOEMPRESA = :pCodigoEmpresa{5} and {3} "
            "between "
            ":pDataInicial and :pDataFinal{6} group by L.CODIGOHISTCTB, {3}, L.{1}, D.DETALHARHISTORICO, "
            "L.COMPLHIST, H.DESCRHISTCTB",
            origem, lado, tabela, data, soma, condicoes, sinal);
    };
    // Only positive amounts are summed here. The direction comes from the origin letter, which
    // GerarPeriodo turns into a sign.
    std::string sql =
        ramo("'D'", "CONTACTBDEB", "LCTOCTB", "L.DATALCTOCTB", valor, " and " + valor + " > 0") +
        " union all " +
        ramo("'C'", "CONTACTBCRED", "LCTOCTB", "L.DATALCTOCTB", valor, " and " + valor + " > 0");
    if (FGerarSaldoMoedaFuncional)
        sql += " union all " +
               ramo("'D'", "CONTACTBDEB", "ZERAMENTOCTBMOEDA", "L.DATAZERAMENTO", "L.VALORZERAMENTO", "") +
               " union all " +
               ramo("'C'", "CONTACTBCRED", "ZERAMENTOCTBMOEDA", "L.DATAZERAMENTO", "L.VALORZERAMENTO", "");
    // Positions refer to the select list: history, date, account, then origin, where descending
    // order puts 'D' before 'C'. History must stay first, because GerarPeriodo opens a new row
    // whenever the code changes.
    sql += " order by 2, 3, 4, 1 desc";
    return fw::ExecutarSQL(GetSessao().GetConexao(), sql, {FCodigoEmpresa, inicial, final});
}

// Adds an amount to one column and to Total in the current row, which must be in insert or edit
// mode. Null fields count as zero and each sum is rounded. An account placed in two columns enters
// Total twice, once per call.
void TVornDPConsultaDMPL::Somar(const Coluna& coluna, const Decimal& valor, bool somarTotal) {
    auto& ds = *FDados;
    auto& campo = ds.FieldByName(coluna.ordem);
    campo.SetValue(fw::RoundValor((campo.IsNull() ? Decimal() : campo.AsDecimal()) + valor));
    auto& total = ds.FieldByName("Total");
    total.SetValue(fw::RoundValor((total.IsNull() ? Decimal() : total.AsDecimal()) + valor));
    if (!somarTotal) return;
    auto [it, novo] = FDicTotal->try_emplace(coluna.ordem, TValorDMPL{});
    it->second.Valor = fw::RoundValor(it->second.Valor + valor);
    // Once set, the flag stays set, even if later amounts bring the column back to zero.
    it->second.MostraColuna = it->second.MostraColuna || !valor.IsZero();
}

void TVornDPConsultaDMPL::GerarPeriodo(fw::Data inicial, fw::Data final, bool somarTotal) {
    auto& ds = *FDados;
    const auto saldos = SaldosAnteriores(inicial, final);
    ds.Append();
    // The opening balance is labelled with the day before the period: a start of 1 January gives
    // 31 December of the previous year.
    ds.FieldByName("Historico").SetValue("Saldo em " + inicial.AddDias(-1).ToString());
    for (const auto& coluna : FColunas)
        for (const auto conta : coluna.contas)
            if (const auto it = saldos.find(conta); it != saldos.end()) Somar(coluna, it->second, somarTotal);
    ds.Post();

    const auto movimentos = Movimentos(inicial, final);
    // Starts empty, which differs from any code, so the first movement opens a row even when its
    // history is null and its code becomes -1.
    std::optional<std::int64_t> historico;
    std::string complemento;
    fw::ControleMoeda cotacoes(GetSessao().GetConexao());
    for (const auto& l : movimentos->Linhas()) {
        const std::int64_t codigo = l[1].IsNull() ? -1 : l[1].AsInt64();
        if (historico != codigo) {
            complemento.clear();
            // Posts the row of the previous history. For the first history there is nothing in
            // edit, as the opening row was posted above.
            if (ds.EmEdicao()) ds.Post();
            ds.Append();
            historico = codigo;
        }
        const auto compl_ = l[5].IsNull() ? std::string() : l[5].AsString();
        // Gathers the complements of one history across its rows, so "A" followed by "B" gives
        // "A;B".
        if (!compl_.empty()) complemento += (complemento.empty() ? "" : ";") + compl_;
        auto descricao = l[6].IsNull() ? std::string() : fw::Trim(l[6].AsString());
        if (descricao.empty()) descricao = "Lctos sem Histórico";
        const bool detalhar = !l[4].IsNull() && fw::Trim(l[4].AsString()) == "1";
        // Rewritten for each query row, so the text left in the dataset is that of the history's
        // last row, with the complements gathered up to then.
        ds.FieldByName("Historico")
            .SetValue(HistoricoCabeDPConsultaDMPL(detalhar ? fw::MontarHist(descricao, complemento)
                                                           : fw::RemoveDicionarioHistorico(descricao)));
        Decimal valor = l[7].IsNull() ? Decimal() : l[7].AsDecimal();
        // Conversion uses the period's final date for each movement, whatever the entry's own
        // date. It is skipped when the amounts were already read in functional currency.
        if (FCodigoMoeda != 0 && !FGerarSaldoMoedaFuncional)
            valor = cotacoes.ConverterValorEmMoeda(valor, fw::kMoedaNacional, FCodigoMoeda, final);
        // Equity grows by credits: a credit of 500 and a debit of 200 under the same history leave
        // 300 in the row.
        if (l[0].AsString() == "D") valor = -valor;
        if (const auto colunas = FColunasDaConta.find(l[3].AsInt64()); colunas != FColunasDaConta.end())
            for (const auto i : colunas->second)
                Somar(FColunas[i], valor, somarTotal);
    }
    // The loop posts a row only when the next history starts, so the last one is posted here. A
    // period without movements has nothing to post.
    if (ds.EmEdicao()) ds.Post();
}

// Writes the closing from the gathered totals instead of adding up the rows, which may include the
// previous period. With an opening of 1,000, a credit of 200 and a debit of 50, the column closes
// at 1,150. Columns that received no amount stay null, and Total also includes columns that are
// hidden afterwards.
void TVornDPConsultaDMPL::LinhaFechamento() {
    auto& ds = *FDados;
    ds.Append();
    ds.FieldByName("Historico").SetValue("Saldo em " + Param("pDataFinal").GetAsDate().ToString());
    Decimal total;
    for (const auto& [ordem, valor] : *FDicTotal) {
        ds.FieldByName(ordem).SetValue(valor.Valor);
        total = fw::RoundValor(total + valor.Valor);
    }
    ds.FieldByName("Total").SetValue(total);
    ds.Post();
}

// The print rule of each column decides, from its closing, whether its field shows: the browser's grid, the
// exports and the document all read the field's visibility.
void TVornDPConsultaDMPL::MostrarColunasPelaRegra() {
    for (const auto& c : FColunas) {
        // Searched with find so that a column without amounts gets no entry; the null pointer
        // tells the rule there was none.
        const auto it = FDicTotal->find(c.ordem);
        FDados->FieldByName(c.ordem).SetVisible(
            ColunaVisivelDMPL(c.imprimir, it == FDicTotal->end() ? nullptr : &it->second));
    }
}

// The columns the print rules show, captioned by type and column; one line per row.
void TVornDPConsultaDMPL::MontarDocumento() {
    auto doc = CabecalhoDocumentoConsulta(FCodigoEmpresa, FCodigoEstab,
                                          "Demonstração das Mutações do Patrimônio Líquido", false);
    doc.periodo = fmt::format("Período: {} a {}", Param("pDataInicial").GetAsDate().ToString(),
                              Param("pDataFinal").GetAsDate().ToString());
    // Points into FColunas, which must not change while the document is being built. The same list
    // gives the captions and the values, so both keep the same order.
    std::vector<const Coluna*> visiveis;
    auto& ds = *FDados;
    for (const auto& c : FColunas) {
        if (!ds.FieldByName(c.ordem).Visible()) continue;
        visiveis.push_back(&c);
        doc.colunas.push_back(c.descricaoTipo + " - " + c.descricaoItem);
    }
    doc.colunas.push_back("Total");
    // Keeps a null field apart from a zero one, so that a column without an amount in a row is
    // passed on as having no value.
    const auto valor = [](fw::TnField& f) -> std::optional<Decimal> {
        if (f.IsNull()) return std::nullopt;
        return f.AsDecimal();
    };
    for (ds.First(); !ds.Eof(); ds.Next()) {
        fw::reports::LinhaDocumento linha{.descricao = ds.FieldByName("Historico").AsString()};
        // Opening and closing rows are recognised by their text, so this prefix must match the
        // labels written in GerarPeriodo and LinhaFechamento.
        linha.negrito = linha.descricao.starts_with("Saldo em ");
        for (const auto* c : visiveis)
            linha.valores.push_back(valor(ds.FieldByName(c->ordem)));
        linha.valores.push_back(valor(ds.FieldByName("Total")));
        doc.linhas.push_back(std::move(linha));
    }
    fw::reports::PublicarDocumentos(*this, {std::move(doc)});
}

// Makes the class available by name when the program loads, with its actions taken from the same
// declaration the constructor uses.
static const fw::RegistrarClasse<TVornDPConsultaDMPL> regDPConsultaDMPL{
    kClasseDPConsultaDMPL, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPConsultaDMPL, kClasseDPConsultaDMPL)};

} // namespace vorn
