/*
 * Lists the lines of one statement plan and, on request, computes their balances for a period and
 * an optional comparative one. ExecutarProcesso reads the lines from the database with a balance
 * of 0 and withdraws earlier documents. CalcularSaldos then runs the statement generator once per
 * period, copies the results into the list by plan and line, and publishes a document built from
 * that list. Both read the panel afresh through LerParametrosDemonstrativoContaDFC, so they share
 * its fallbacks for values left blank. A formula line can also be handed to the formula
 * configurator.
 */
#include "core/statements/plans/VornDPDemonstrativoContaDFC_U.h"

#include "core/statements/consultations/DocumentosConsultas.h"

#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/messages/Excecoes.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPDemonstrativoContaDFC = "TVornDPDemonstrativoContaDFC";
constexpr const char* kListaDemonstrativoContaDFC = "curContaDemonstracao";
constexpr const char* kAcaoCalcularDemonstrativoContaDFC = "nActCalcularSaldo";
constexpr const char* kAcaoFormulaDemonstrativoContaDFC = "actConfiguradorFormula";

// Items for values that the user does not type here. They arrive from the opener, and
// LerParametrosDemonstrativoContaDFC has a fallback for the company, pCodigoEstab and the two
// dates when they come blank.
fw::ItemParam OcultoDemonstrativoContaDFC(std::string alias, std::string caption = {},
                                          std::string dicionario = {}) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Oculto,
            .dicionario = std::move(dicionario),
            .salvar = false};
}

// The two items built here are the ones the user can fill in; the other six are hidden.
fw::ItemParam DataComparativaDemonstrativoContaDFC(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Data,
            .dicionario = "DICDATA",
            .salvar = false};
}

// Keeps four decimals but shows two, so 1.2345 appears as 1.23 and a shown total can differ
// slightly from the sum of the shown lines.
fw::CampoResultado SaldoDemonstrativoContaDFC(std::string nome, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::FMTBcd,
            .tamanho = 15,
            .escala = 4,
            .caption = std::move(caption),
            .formato = "#,##0.00"};
}

// SALDOANTERIOR is part of the list whether or not there is a comparative period; ExecutarProcesso
// and CalcularSaldos show or hide it.
const fw::DeclaracaoProcesso kDeclDPDemonstrativoContaDFC{
    .caption = "Configurador Regra Demonstrativo DFC",
    .itens = {OcultoDemonstrativoContaDFC("pCodigoDRE", "Demonstração", "CODIGODRE"),
              OcultoDemonstrativoContaDFC("pTipoDemonstracao"), OcultoDemonstrativoContaDFC("pCodigoEmpresa"),
              OcultoDemonstrativoContaDFC("pCodigoEstab"), OcultoDemonstrativoContaDFC("pDataInicial"),
              OcultoDemonstrativoContaDFC("pDataFinal"),
              // Both filled, the balances and the document get the comparative period's column too.
              DataComparativaDemonstrativoContaDFC("pDataInicialPeriodoAnterior",
                                                   "Data Inicial Período Comparativo"),
              DataComparativaDemonstrativoContaDFC("pDataFinalPeriodoAnterior",
                                                   "Data Final Período Comparativo")},
    .resultados =
        {{.nome = kListaDemonstrativoContaDFC,
          .campos =
              {{.nome = "CODIGODRE", .tipo = TipoCampo::Smallint, .caption = "Demonstração"},
               {.nome = "CONTADRE", .tipo = TipoCampo::Largeint, .caption = "Conta Demonstração"},
               {.nome = "CLASSIFCONTADRE",
                .tipo = TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação"},
               {.nome = "DESCRCONTADRE", .tipo = TipoCampo::String, .tamanho = 200, .caption = "Descrição"},
               {.nome = "FORMULACONTADRE", .tipo = TipoCampo::String, .tamanho = 20, .caption = "Fórmula"},
               SaldoDemonstrativoContaDFC("SALDO", "Saldo"),
               {.nome = "TIPOCONTADRE", .tipo = TipoCampo::Smallint, .caption = "Tipo"},
               SaldoDemonstrativoContaDFC("SALDOANTERIOR", "Saldo Período Comparativo")}}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações",
               .caption = "Configurador Regra Demonstrativo DFC",
               .controlaDireito = false}},
};

// One reading of the panel, passed along by const reference so that both periods and the document
// work from the same values.
struct ParametrosRegraDRE {
    int codigoDRE = 0;
    int tipoDemonstracao = 0;
    int codigoEmpresa = 0;
    int codigoEstab = 0;
    fw::Data dataInicial;
    fw::Data dataFinal;
    // The comparative period, when the panel gives one.
    std::optional<std::pair<fw::Data, fw::Data>> comparativo;
};

// Each line's value for a period by plan and line; none for a title-only line.
using SaldosDemonstrativoContaDFC = std::map<std::pair<long long, long long>, std::optional<Decimal>>;

// Tries the panel's text, then the session variable named by global, then a default date. Text
// that does not parse is treated like a blank one here, whereas a comparative date that does not
// parse is refused.
fw::Data DataDemonstrativoContaDFC(const std::string& texto, const char* global) {
    if (auto data = fw::Data::TryParse(fw::Trim(texto))) return *data;
    return fw::Data::TryParse(fw::Trim(fw::ExternalVar(global))).value_or(fw::Data());
}

// The value a line shows: 0 when it is printed neither by its balance nor by the regime; a nature -1
// line its absolute balance, a nature 1 line the negated absolute balance, any other the balance.
Decimal ValorLinhaDemonstrativoContaDFC(const fw::TnUtilDemonstContabil& util, int imprimir, int regime,
                                        int natureza, const Decimal& saldo, const Decimal& movimento) {
    if (!fw::TnUtilDemonstContabil::PossoImprimirPeloSaldo(imprimir, saldo, movimento) &&
        !util.PossoImprimirPeloRegime(regime))
        return Decimal();
    // With nature -1, -150 becomes 150 and 150 stays. With nature 1, 150 becomes -150 and -150
    // stays. With nature 0 both pass unchanged.
    if ((natureza == -1 && saldo < Decimal()) || (natureza == 1 && saldo > Decimal())) return -saldo;
    return saldo;
}

// FindField gives a null pointer for a column that does not exist, so a missing column and a null
// value both read as 0.
int InteiroDemonstrativoContaDFC(const fw::TnClientDataSet& ds, const char* campo) {
    const auto* f = ds.FindField(campo);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

Decimal DecimalDemonstrativoContaDFC(const fw::TnClientDataSet& ds, const char* campo) {
    const auto* f = ds.FindField(campo);
    return f && !f->IsNull() ? f->AsDecimal() : Decimal();
}

// The formula line goes to the formula configurator.
void PassarLinhaDemonstrativoContaDFC(fw::TnDM& dm, const fw::TnActAbrirProcesso::ParametrosProcesso& lidos) {
    // The pointer cast yields null for another kind of process, which is then left untouched. The
    // texts must be applied before Executar, because the configurator reads its parameters as it
    // runs.
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    if (!processo) return;
    processo->AplicarTextos(lidos);
    processo->Executar();
}

} // namespace

TVornDPDemonstrativoContaDFC::TVornDPDemonstrativoContaDFC(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDemonstrativoContaDFC) {}

std::string TVornDPDemonstrativoContaDFC::PegarVerificaSelecao() const {
    return kDeclDPDemonstrativoContaDFC.verificaSelecao;
}

// Turns off the standard run action and offers two others instead: computing the balances and
// opening the formula configurator for the current line.
void TVornDPDemonstrativoContaDFC::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    DesabilitarActionExecutar();
    auto& calcular = AddAction(kAcaoCalcularDemonstrativoContaDFC, "Calcular Saldos",
                               [this](fw::TnAction&) { CalcularSaldos(); });
    calcular.SetHint("Calcular Saldo");
    // Beside the run button, and on the line list where the process is opened from the plan.
    PublicarAcaoPainel(kAcaoCalcularDemonstrativoContaDFC);
    PublicarAcaoResultado(kAcaoCalcularDemonstrativoContaDFC);

    auto& lista = Resultado(kListaDemonstrativoContaDFC);
    // The action is set up completely while this pointer owns it. Once moved into AddAction the
    // pointer is empty, so further settings have to come before the move.
    auto formula = std::make_unique<fw::TnActAbrirProcesso>(
        kAcaoFormulaDemonstrativoContaDFC, "Configurador Fórmula", "TVornDPDemonstrativoContaDFCCfgFormula",
        &PassarLinhaDemonstrativoContaDFC);
    // Fields and parameters pair up by position: CODIGODRE fills pCodigoDRE, CONTADRE fills
    // pContaDRE and DESCRCONTADRE fills pDescriContaDRE. The second list must match the aliases
    // declared by the configurator.
    formula->SetLigacaoMestre(lista, "CODIGODRE;CONTADRE;DESCRCONTADRE",
                              "pCodigoDRE;pContaDRE;pDescriContaDRE");
    // Only formula lines have a formula to configure.
    formula->SetCondicaoVisivel("condIGUAL(TIPOCONTADRE;3)");
    formula->SetExecutaAoAbrir(true);
    AddAction(std::move(formula));
    PublicarAcaoResultado(kAcaoFormulaDemonstrativoContaDFC);
}

namespace {

// Both dates or neither: a half-typed or reversed comparative period is refused before anything is computed.
std::optional<std::pair<fw::Data, fw::Data>> PeriodoComparativoDemonstrativoContaDFC(fw::TnDMPowerParam& p) {
    // Two blanks mean no comparison. With just one filled in, the blank one fails to parse and the
    // error names its parameter, so the message points at the item to correct. Equal dates are
    // accepted and give a period of one day.
    const auto inicial = fw::Trim(p.Param("pDataInicialPeriodoAnterior").GetAsString());
    const auto final = fw::Trim(p.Param("pDataFinalPeriodoAnterior").GetAsString());
    if (inicial.empty() && final.empty()) return std::nullopt;
    const auto de = fw::Data::TryParse(inicial);
    if (!de)
        throw fw::EnParam("pDataInicialPeriodoAnterior", "Informe a data inicial do período comparativo.");
    const auto ate = fw::Data::TryParse(final);
    if (!ate) throw fw::EnParam("pDataFinalPeriodoAnterior", "Informe a data final do período comparativo.");
    if (*ate < *de)
        throw fw::EnParam("pDataFinalPeriodoAnterior",
                          "A data final do período comparativo é anterior à data inicial.");
    return std::pair{*de, *ate};
}

// Gathers the panel's values with their fallbacks. An empty or zero pCodigoEstab is replaced by
// gCodigoEstab; if that is 0 as well, the generator later receives an empty text for it.
ParametrosRegraDRE LerParametrosDemonstrativoContaDFC(fw::TnDMPowerParam& p) {
    const auto texto = [&p](const char* alias) { return p.Param(alias).GetAsString(); };
    ParametrosRegraDRE r;
    r.codigoEstab = fw::InteiroOuZero(texto("pCodigoEstab"));
    if (r.codigoEstab == 0) r.codigoEstab = fw::InteiroOuZero(fw::ExternalVar("gCodigoEstab"));
    r.dataInicial = DataDemonstrativoContaDFC(texto("pDataInicial"), "gDATALCTOCTB_MAIORIGUAL");
    r.dataFinal = DataDemonstrativoContaDFC(texto("pDataFinal"), "gDATALCTOCTB_MENORIGUAL");
    r.codigoDRE = fw::InteiroOuZero(texto("pCodigoDRE"));
    r.tipoDemonstracao = fw::InteiroOuZero(texto("pTipoDemonstracao"));
    r.codigoEmpresa = fw::InteiroOuZero(texto("pCodigoEmpresa"));
    // Opened from the plan's screen, the company is the one selected.
    if (r.codigoEmpresa == 0) {
        // The selection may hold no company either. The code then stays 0, which ExecutarProcesso
        // accepts and CalcularSaldos refuses.
        const auto selecionada = p.GetSessao().Selecao().GetParam("CodigoEmpresa");
        if (!selecionada.IsNull()) r.codigoEmpresa = static_cast<int>(selecionada.AsInt64());
    }
    // This can throw, so an invalid comparative period stops the listing as well as the
    // computation.
    r.comparativo = PeriodoComparativoDemonstrativoContaDFC(p);
    return r;
}

// The statement generator's lines for a period, each with the value the list shows.
SaldosDemonstrativoContaDFC SaldosPeriodoDemonstrativoContaDFC(fw::Sessao& sessao,
                                                               const ParametrosRegraDRE& p, fw::Data inicial,
                                                               fw::Data final, bool ifrs) {
    // A generator is created for this call, so the current and the comparative runs each have
    // their own. The result read below belongs to it, so it has to live until the loop ends.
    auto gerador = fw::CriarDMNovo("TVornDPGerarSaldoDRECtb");
    // A reference cast throws std::bad_cast when the created object is of another kind, so the
    // code below can count on a valid process.
    auto& g = dynamic_cast<fw::TnDMPowerParam&>(*gerador);
    g.LimparParamsINI();
    // Codes and dates travel as text, as a panel would give them. pTipoSaldoCtb is "1" for a
    // company that opts for IFRS and "0" otherwise, the same coding as FTipoSaldo in the formula
    // configurator.
    g.AplicarTextos({{"pCodigoEmpresa", std::to_string(p.codigoEmpresa)},
                     {"pTipoProcesso", std::to_string(p.tipoDemonstracao)},
                     {"pDataInicial", inicial.ToString()},
                     {"pDataFinal", final.ToString()},
                     {"pFiltroOrigemLcto", "ZZ"},
                     {"pValidarPeriodoIFRS", "0"},
                     {"pCodigoEstabInclusion", p.codigoEstab ? std::to_string(p.codigoEstab) : std::string()},
                     {"pTipoSaldoCtb", ifrs ? "1" : "0"}});
    g.Executar();
    auto& saldos = g.Resultado("cdsDRE");

    fw::TnUtilDemonstContabil util(sessao.GetConexao());
    // The regime is loaded for the start of the period being computed, so a comparative run is
    // judged by its own start date and not by the current one.
    util.CarregarRegimeEmpresa(p.codigoEmpresa, inicial);
    SaldosDemonstrativoContaDFC valores;
    for (saldos.First(); !saldos.Eof(); saldos.Next()) {
        const int imprimir = InteiroDemonstrativoContaDFC(saldos, "IMPRIMIRCONTADRE");
        // The subscript creates the entry, so a title line is present without a value, which
        // CalcularSaldos tells apart from a line that is missing. If a plan and line came twice,
        // the later row would replace the earlier one.
        auto& valor =
            valores[{saldos.FieldByName("CODIGODRE").AsInt64(), saldos.FieldByName("CONTADRE").AsInt64()}];
        if (fw::TnUtilDemonstContabil::SomenteTitulo(imprimir))
            valor.reset();
        else
            valor = ValorLinhaDemonstrativoContaDFC(util, imprimir,
                                                    InteiroDemonstrativoContaDFC(saldos, "IMPCONTADREREGIME"),
                                                    InteiroDemonstrativoContaDFC(saldos, "NATUREZACONTADRE"),
                                                    DecimalDemonstrativoContaDFC(saldos, "SALDOATUAL"),
                                                    DecimalDemonstrativoContaDFC(saldos, "MOVIMENTO"));
    }
    return valores;
}

// No value becomes a null cell, which keeps a title line distinct from a line whose balance is 0.
Variant ValorCampoDemonstrativoContaDFC(const std::optional<Decimal>& valor) {
    return valor ? Variant(*valor) : Variant();
}

// The plan's document: its description as the title, the lines in classification order with the balances
// the list shows.
fw::reports::DocumentoDemonstracao
DocumentoDemonstrativoContaDFC(fw::Sessao& sessao, const ParametrosRegraDRE& p, fw::TnClientDataSet& lista) {
    // A plan that is not found, or has a null description, gives the document an empty title
    // instead of an error.
    const auto descricao =
        sessao.SQL().PegarValoresCampo("CFGDRE", "DESCRDRE", "CODIGODRE = :pPlano", {Variant(p.codigoDRE)});
    auto doc = CabecalhoDocumentoConsulta(
        p.codigoEmpresa, p.codigoEstab ? std::to_string(p.codigoEstab) : std::string(),
        !descricao.empty() && !descricao[0].IsNull() ? descricao[0].AsString() : std::string(), false);
    doc.periodo = "Período: " + p.dataInicial.ToString() + " a " + p.dataFinal.ToString();
    // The headings are the end dates of the periods, the comparative one first. Their order and
    // number have to agree with the values from LinhasDocumentoPlano, which is told by its last
    // argument whether there is a comparative column.
    if (p.comparativo) {
        doc.legendaComparativo = "Período Comparativo: " + p.comparativo->first.ToString() + " a " +
                                 p.comparativo->second.ToString();
        doc.colunas.push_back(p.comparativo->second.ToString());
    }
    doc.colunas.push_back(p.dataFinal.ToString());
    // The figures are taken from the list, so it must already hold the computed balances and be in
    // classification order.
    doc.linhas = LinhasDocumentoPlano(lista, p.comparativo.has_value());
    return doc;
}

} // namespace

// Rebuilds the list from the database. The query uses the plan and its type but not the company,
// so a company of 0 is let through here without the access check.
void TVornDPDemonstrativoContaDFC::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto p = LerParametrosDemonstrativoContaDFC(*this);
    if (p.codigoEmpresa != 0) GetSessao().ExigirEmpresa(p.codigoEmpresa);
    auto& lista = Resultado(kListaDemonstrativoContaDFC);
    // The index is dropped before the rows are appended and set again after the last one, so they
    // are not repositioned as they arrive.
    lista.SetIndexFieldNames("");
    lista.EmptyDataSet();
    // Plan and type must both match. A plan stored with another TIPODEMONSTRACAO gives an empty
    // list, and CalcularSaldos then returns at once.
    const auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "select C.CODIGODRE, D.CONTADRE, D.CLASSIFCONTADRE, D.DESCRCONTADRE, D.FORMULACONTADRE, "
        "D.TIPOCONTADRE from CFGDRE C join DRE D on D.CODIGODRE = C.CODIGODRE where C.TIPODEMONSTRACAO = "
        ":pTipo and D.CODIGODRE = :pPlano order by D.CLASSIFCONTADRE",
        {Variant(p.tipoDemonstracao), Variant(p.codigoDRE)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        lista.Append();
        // The numbers are column positions in the select above and must follow a change in its
        // order.
        for (const auto& [campo, coluna] : {std::pair<const char*, std::size_t>{"CODIGODRE", 0},
                                            {"CONTADRE", 1},
                                            {"CLASSIFCONTADRE", 2},
                                            {"DESCRCONTADRE", 3},
                                            {"FORMULACONTADRE", 4},
                                            {"TIPOCONTADRE", 5}})
            lista.FieldByName(campo).SetValue(rs->Valor(i, coluna));
        // Gives a line that the generator does not return a balance of 0 to keep. SALDOANTERIOR is
        // left unset until a computation writes it.
        lista.FieldByName("SALDO").SetValue(Variant(Decimal()));
        lista.Post();
    }
    lista.FieldByName("SALDOANTERIOR").SetVisible(p.comparativo.has_value());
    lista.SetIndexFieldNames("CLASSIFCONTADRE");
    lista.First();
    // The balances of an earlier computation are gone with its list.
    fw::reports::PublicarDocumentos(*this, {});
}

// Needs a filled list and does nothing without one. Both periods are computed before the list is
// touched, so an error in either run leaves the balances shown so far in place.
void TVornDPDemonstrativoContaDFC::CalcularSaldos() {
    auto& lista = Resultado(kListaDemonstrativoContaDFC);
    if (!lista.Active() || lista.IsEmpty()) return;
    const auto p = LerParametrosDemonstrativoContaDFC(*this);
    auto& sessao = GetSessao();
    // Unlike the listing, the computation cannot go without a company, because the generator and
    // the regime are both asked for by its code.
    if (p.codigoEmpresa <= 0) throw fw::EnParam("pCodigoEmpresa", "Informe a empresa.");
    sessao.ExigirEmpresa(p.codigoEmpresa);
    auto& ifrs = fw::ControleOpcaoIFRS(sessao);
    ifrs.SetCodigoEmpresa(p.codigoEmpresa);
    const bool optante = ifrs.GetEhOptanteIFRS();
    // Both runs get the same company, plan type and IFRS choice; the dates are what differs
    // between them.
    const auto atuais = SaldosPeriodoDemonstrativoContaDFC(sessao, p, p.dataInicial, p.dataFinal, optante);
    const auto anteriores = p.comparativo
                                ? SaldosPeriodoDemonstrativoContaDFC(sessao, p, p.comparativo->first,
                                                                     p.comparativo->second, optante)
                                : SaldosDemonstrativoContaDFC{};

    // A line the generator does not return keeps its balance.
    for (lista.First(); !lista.Eof(); lista.Next()) {
        // The same plan and line pair that keys the maps. The loop does not write CLASSIFCONTADRE,
        // the field the list is indexed by, so the rows keep their places while it edits them.
        const std::pair chave{lista.FieldByName("CODIGODRE").AsInt64(),
                              lista.FieldByName("CONTADRE").AsInt64()};
        const auto atual = atuais.find(chave);
        const auto anterior = anteriores.find(chave);
        lista.Edit();
        // A line found with 250 shows 250, and a title line, found without a value, is blanked.
        if (atual != atuais.end())
            lista.FieldByName("SALDO").SetValue(ValorCampoDemonstrativoContaDFC(atual->second));
        // Written on each pass, even without a comparative period, so figures from a period since
        // removed from the panel do not linger.
        lista.FieldByName("SALDOANTERIOR")
            .SetValue(anterior != anteriores.end() ? ValorCampoDemonstrativoContaDFC(anterior->second)
                                                   : Variant());
        lista.Post();
    }
    lista.FieldByName("SALDOANTERIOR").SetVisible(p.comparativo.has_value());
    lista.First();
    // Comes last because the document is built from the list. It takes the place of the empty set
    // published by ExecutarProcesso.
    fw::reports::PublicarDocumentos(*this, {DocumentoDemonstrativoContaDFC(sessao, p, lista)});
}

// Registers the class during static initialisation, and relies on the declaration being defined
// earlier in this file.
static const fw::RegistrarClasse<TVornDPDemonstrativoContaDFC> regDPDemonstrativoContaDFC{
    kClasseDPDemonstrativoContaDFC, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDemonstrativoContaDFC, kClasseDPDemonstrativoContaDFC)};

} // namespace vorn
