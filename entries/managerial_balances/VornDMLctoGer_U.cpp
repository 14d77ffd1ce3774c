/*
 * Keeps the managerial lines (LCTOGER) that split one side of an accounting entry over cost
 * centres, typed or generated from the account's percentages. The caller sets the side through the
 * properties, then the filter shows its lines. New lines copy those properties, and ValidarDado
 * checks each posted line. The automatic split computes shares, posts them as lines and puts the
 * rounding remainder on one of them. Bulk deletes and date changes walk the unfiltered dataset,
 * and AplicarAtualizacoesGerenciais then writes the pending changes. Company settings and
 * percentages are cached per company, and the flags for import and automatic lines change how the
 * handlers and checks behave.
 */
#include "entries/managerial_balances/VornDMLctoGer_U.h"

#include "entries/managerial_balances/PainelLadoLcto.h"
#include "entries/managerial_balances/RateioGerencial.h"
#include "framework/accounting/CentroCustoDaConta.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/Filtros.h"
#include "framework/db/LeiturasTransacao.h"
#include "framework/db/ListaParametros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnFrmCadGrid.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/web/TiposWeb.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <utility>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

// Keys one probe of stored lines binds, and the widest range of keys it reads.
constexpr std::size_t kChavesPorLeituraLctoGer = 400;
// Both limits hold at once: a statement stops growing at 400 keys, or earlier when the next key
// lies 4,000 or more above the first one.
constexpr std::int64_t kFaixaChavesPorLeituraLctoGer = 4'000;
constexpr const char* kEmpresaLctoGer = "CODIGOEMPRESA";
constexpr const char* kChaveLctoGer = "CHAVELCTOCTB";
constexpr const char* kCentroLctoGer = "CODIGOCENTROCUSTO";
constexpr const char* kNaturLctoGer = "NATURLCTOCTB";
constexpr const char* kContaLctoGer = "CONTACTB";
constexpr const char* kDataLctoGer = "DATALCTOCTB";
constexpr const char* kValorLctoGer = "VALORLCTOGER";
constexpr const char* kValorMoedaLctoGer = "VALORLCTOGERMOEDA";
constexpr const char* kOrigemLctoGer = "ORIGEMDADO";
constexpr const char* kCaptionLctoGer = "Lançamentos Gerenciais";
// The TIPOCENTROCUSTO value a cost centre must have to receive lines; ValidarDado refuses a line
// on a centre with another type or with none.
constexpr int kCentroAnalitico = 2;

// What the lines' checks found in the open writing transaction: a run of entries splits the same accounts
// over the same cost centres again and again.
struct LeiturasValidacaoLctoGer {
    // Only successful lookups are kept here: an account that exists, a centre whose type is not
    // null. A missing one is asked for again, so a record created later in the same transaction is
    // still found.
    explicit LeiturasValidacaoLctoGer(fw::Sessao&) {}
    fw::LeiturasTransacao<bool> contas;
    fw::LeiturasTransacao<Variant> tiposCentro;
};

// The separator keeps pairs apart: company 1 with code 23 gives 1|23, company 12 with code 3 gives
// 12|3.
std::string ChaveLeituraLctoGer(std::int64_t empresa, std::int64_t codigo) {
    return std::to_string(empresa) + '|' + std::to_string(codigo);
}

// The entry's key is the entry's: a line never draws one of its own.
fw::TnFieldDefinicao DefinicaoChaveLctoGer() {
    auto d = fw::GetDefinicao("CHAVELCTOCTB");
    d.tipo = fw::TipoCampo::Largeint;
    d.padrao = {};
    d.required = true;
    d.visible = false;
    return d;
}

// The columns stay as the entries' tables declared them: only the key is NOT NULL.
fw::ColunaCampo ColunaLivre(fw::TipoColuna tipo, int tamanho = 0, int escala = 0) {
    return {.tipo = tipo, .tamanho = tamanho, .escala = escala, .notNull = false};
}

// The currency value is typed only where the entry's company keeps a functional currency; the web screen
// has no entry date at hand, so it asks the option alone.
fw::TnFieldDefinicao DefinicaoValorMoedaLctoGer(bool web) {
    auto d = fw::GetDefinicao("DICVALOR");
    d.regras.habilitado = web ? "EXTERNO(\"VALIDAMOEDAFUNCSEMDATA\", [CODIGOEMPRESA, CHAVELCTOCTB])"
                              : "EXTERNO(\"VALIDAMOEDAFUNC\", [CODIGOEMPRESA, DATALCTOCTB, CHAVELCTOCTB])";
    return d;
}

// Builds the field list for the desktop and the web declarations. The order of the list matters,
// because the web's description field is inserted by position further down.
std::vector<fw::CampoTela> CamposLctoGer(bool web) {
    fw::CampoTela centro{
        .nome = kCentroLctoGer, .coluna = fw::ColunaDe(fw::TipoColuna::Bigint), .required = true};
    if (web) {
        // The web grid offers only the cost centres the line's account accepts.
        auto d = fw::GetDefinicao("CODIGOCENTROCUSTO");
        // The lookup is linked by company, account and centre together, so the account on the line
        // narrows what it offers.
        d.classeConsulta = "VornDCCentroCustoLctoGer";
        d.camposChave = "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO";
        d.camposLigacao = "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO";
        d.campoResultado = "DESCRCENTROCUSTO";
        d.required = true;
        centro = fw::CampoTela{
            .nome = kCentroLctoGer, .coluna = fw::ColunaDe(fw::TipoColuna::Bigint), .definicao = d};
    }
    std::vector<fw::CampoTela> campos{
        {.nome = kEmpresaLctoGer,
         .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
         .required = true,
         .visible = false},
        {.nome = kChaveLctoGer,
         .coluna = fw::ColunaDe(fw::TipoColuna::Bigint),
         .definicao = DefinicaoChaveLctoGer()},
        centro,
        {.nome = kNaturLctoGer,
         .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
         .definicao = fw::TnFieldDefinicao{.caption = "Natureza",
                                           .hint = "Natureza do lançamento contábil",
                                           .tipo = fw::TipoCampo::Smallint,
                                           .tamanho = 1,
                                           .required = true,
                                           .listaValores = "Débito=1;Crédito=-1",
                                           .visible = false}},
        {.nome = kContaLctoGer,
         .coluna = ColunaLivre(fw::TipoColuna::Bigint),
         .required = true,
         .visible = false},
        {.nome = kDataLctoGer,
         .coluna = ColunaLivre(fw::TipoColuna::Date),
         .definicao = fw::TnFieldDefinicao{.caption = "Data",
                                           .hint = "Data do lançamento gerencial",
                                           .tipo = fw::TipoCampo::Date,
                                           .required = true,
                                           .displayFormat = "dd/mm/yyyy",
                                           .visible = false}},
        {.nome = kValorMoedaLctoGer,
         .coluna = ColunaLivre(fw::TipoColuna::Decimal, 18, 2),
         .definicao = DefinicaoValorMoedaLctoGer(web),
         .caption = web ? "Valor Moeda" : "Valor"},
        {.nome = kValorLctoGer,
         .coluna = ColunaLivre(fw::TipoColuna::Decimal, 18, 2),
         .definicao = fw::TnFieldDefinicao{.caption = "Valor R$",
                                           .hint = "Valor do lançamento gerencial",
                                           .tipo = fw::TipoCampo::FMTBcd,
                                           .precisao = 18,
                                           .escala = 2,
                                           .required = true,
                                           .displayFormat = "#,##0.00"}},
        {.nome = kOrigemLctoGer,
         .coluna = ColunaLivre(fw::TipoColuna::Smallint),
         .definicao = fw::TnFieldDefinicao{.caption = "Origem",
                                           .tipo = fw::TipoCampo::Smallint,
                                           .tamanho = 4,
                                           .required = true,
                                           .listaValores = "Automático=1;Digitado=2;Importado=3",
                                           .visible = false,
                                           .readOnly = true}},
    };
    // Position 3 is right after the cost centre: company is 0, key 1, centre 2. A field added
    // before the centre must move this index too. The description comes from the join in the web
    // SQL, so it is marked as not belonging to the table.
    if (web)
        campos.insert(
            campos.begin() + 3,
            fw::CampoTela{.nome = "DESCRCENTROCUSTO",
                          .definicao = fw::TnFieldDefinicao{.caption = "Descrição do Centro de Custo",
                                                            .tipo = fw::TipoCampo::String,
                                                            .tamanho = 50},
                          .readOnly = true,
                          .daTabela = false,
                          .naConsulta = false});
    return campos;
}

// Within one entry and nature the lines come by cost centre. The remainder step of
// InserirLctoGerAuto profits from this order and sorts the side only when it finds the lines out
// of it.
constexpr const char* kSqlLctoGer =
    "Select t_t.CODIGOEMPRESA,t_t.CHAVELCTOCTB,t_t.CODIGOCENTROCUSTO,t_t.NATURLCTOCTB,t_t.CONTACTB,"
    "t_t.DATALCTOCTB,t_t.VALORLCTOGER,t_t.VALORLCTOGERMOEDA,t_t.ORIGEMDADO from LCTOGER t_t /*SELECAO*/ "
    "ORDER BY t_t.CODIGOEMPRESA,t_t.CHAVELCTOCTB,t_t.NATURLCTOCTB,t_t.CODIGOCENTROCUSTO";

} // namespace

// The four key columns allow one line per cost centre on each side of an entry. The account is not
// part of the key, so two lines that differ only in account would collide.
fw::DeclaracaoTela DeclaracaoLctoGer() {
    return fw::DeclaracaoTela{
        .tabela = "LCTOGER",
        .sql = kSqlLctoGer,
        .alias = "t_t",
        .chave = "CODIGOEMPRESA;CHAVELCTOCTB;NATURLCTOCTB;CODIGOCENTROCUSTO",
        .campos = CamposLctoGer(false),
        .classeConsulta = "TVornDCLctoGer",
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "02 Movimentos",
                   .caption = kCaptionLctoGer,
                   .ordem = 1,
                   .acaoPai = "actTVornDMLctoCtb"}},
    };
}

namespace {

// The web grid reads each cost centre's description beside its code; it is never written.
constexpr const char* kSqlLctoGerWeb =
    "Select t_t.CODIGOEMPRESA,t_t.CHAVELCTOCTB,t_t.CODIGOCENTROCUSTO,C.DESCRCENTROCUSTO,t_t.NATURLCTOCTB,"
    "t_t.CONTACTB,t_t.DATALCTOCTB,t_t.VALORLCTOGER,t_t.VALORLCTOGERMOEDA,t_t.ORIGEMDADO from LCTOGER t_t "
    "LEFT JOIN CENTROCUSTO C ON C.CODIGOEMPRESA = t_t.CODIGOEMPRESA AND C.CODIGOCENTROCUSTO = "
    "t_t.CODIGOCENTROCUSTO /*SELECAO*/ "
    "ORDER BY t_t.CODIGOEMPRESA,t_t.CHAVELCTOCTB,t_t.NATURLCTOCTB,t_t.CODIGOCENTROCUSTO";

// Serves both web registrations, which differ here only in the caption; what makes one of them
// debit and the other credit is the nature fixed by its class.
fw::DeclaracaoTela DeclaracaoLctoGerWeb(const char* caption) {
    return fw::DeclaracaoTela{
        .tabela = "LCTOGER",
        .sql = kSqlLctoGerWeb,
        .alias = "t_t",
        .chave = "CODIGOEMPRESA;CHAVELCTOCTB;NATURLCTOCTB;CODIGOCENTROCUSTO",
        .campos = CamposLctoGer(true),
        .classeConsulta = "TVornDCLctoGer",
        .verificaSelecao = "CodigoEmpresa",
        .tabelaPropria = false,
        .menus = {{.categoria = "02 Movimentos",
                   .caption = caption,
                   .ordem = 1,
                   .controlaDireito = false,
                   .acaoPai = "actTVornDMLctoCtb"}},
    };
}

// A line without an origin counts as neither, so the remainder step leaves it out of both its sum
// and its choice of line.
bool EhAutomaticaOuImportada(const fw::TnField& origem) {
    if (origem.IsNull()) return false;
    const auto o = origem.AsInt64();
    return o == OrigemAutomatico || o == OrigemImportado;
}

// A null value reads as zero, so the check for a positive value in ValidarDado refuses an empty
// value and a zero one alike.
Decimal ValorDe(const fw::TnField& campo) {
    return campo.IsNull() ? Decimal() : campo.AsDecimal();
}

// A side's natures as they are written.
int NaturezaValida(int natureza) {
    // Zero counts as a debit: 0 and 1 give 1, while any negative number gives -1. The filters and
    // the comparisons of natures go through here so that an unset nature still matches stored
    // debits.
    return natureza < 0 ? -1 : 1;
}

} // namespace

// Sets up the in-memory table of percentages and publishes the entry's values as named properties,
// so callers can reach them without knowing this class. Reading and writing go through closures
// over the members, which means a setter's side effects also run when a property is set by name.
TVornDMLctoGer::TVornDMLctoGer(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao) {
    cdsGerecialAuto_.AddField("ContaCtb", fw::TipoCampo::Largeint);
    cdsGerecialAuto_.AddField("CodigoCentroCusto", fw::TipoCampo::Largeint);
    cdsGerecialAuto_.AddField("Percentual", fw::TipoCampo::FMTBcd, 18, 8);
    cdsGerecialAuto_.AddField("DescrCentroCusto", fw::TipoCampo::String, 50);
    cdsGerecialAuto_.CreateDataSet();
    // These rows only mirror configuration that is read from the database, so no change log is
    // kept for them.
    cdsGerecialAuto_.LogChanges(false);
    // The order they are read in, kept as an index: one account's distributions are found without a scan.
    cdsGerecialAuto_.SetIndexFieldNames("ContaCtb;CodigoCentroCusto");
    Publicar("cdsGerecialAuto", cdsGerecialAuto_);
    CriarItensPainelLado(painel_);
    Publicar("npqPowerParam", painel_);

    // A null property becomes 0, which the rest of the class reads as not set: no filter, no
    // company configuration and no value copied to new lines.
    const auto inteiro = [](const Variant& v) { return v.IsNull() ? 0 : v.AsInt64(); };
    RegistrarPropriedade(
        "CodigoEmpresa", [this] { return Variant(empresa_); },
        [this, inteiro](const Variant& v) { SetCodigoEmpresa(static_cast<int>(inteiro(v))); });
    RegistrarPropriedade(
        "CodigoEstab", [this] { return Variant(estab_); },
        [this, inteiro](const Variant& v) { SetCodigoEstab(static_cast<int>(inteiro(v))); });
    RegistrarPropriedade(
        "ChaveLctoCtb", [this] { return Variant(chave_); },
        [this, inteiro](const Variant& v) { chave_ = inteiro(v); });
    RegistrarPropriedade(
        "NaturLctoCtb", [this] { return Variant(natureza_); },
        [this, inteiro](const Variant& v) { natureza_ = static_cast<int>(inteiro(v)); });
    RegistrarPropriedade(
        "ContaCtb", [this] { return Variant(conta_); },
        [this, inteiro](const Variant& v) { conta_ = inteiro(v); });
    RegistrarPropriedade(
        "DataLctoCtb", [this] { return data_.IsNull() ? Variant() : Variant(data_); },
        [this](const Variant& v) { data_ = v.IsNull() ? fw::Data() : v.AsData(); });
    RegistrarPropriedade(
        "ValorLctoCtb", [this] { return Variant(valorLctoCtb_); },
        [this](const Variant& v) { valorLctoCtb_ = v.IsNull() ? Decimal() : v.AsDecimal(); });
    // Registered without a setter: the total comes from CalcularTotais and cannot be assigned by
    // name.
    RegistrarPropriedade("ValorLctoGer", [this] { return Variant(valorLctoGer_); });
    RegistrarPropriedade(
        "ValorCotacaoMoeda", [this] { return Variant(cotacao_); },
        [this](const Variant& v) { cotacao_ = v.IsNull() ? Decimal() : v.AsDecimal(); });
    RegistrarPropriedade("UsaCentroCusto", [this] { return Variant(UsaCentroCusto()); });
    // Arguments missing from the request arrive as 0, and the method itself reports failures
    // inside its JSON answer.
    RegistrarMetodo("RetornaValorGerencialAjax", [this](const nlohmann::json& args) {
        const auto inteiroJson = [&](const char* nome) {
            return fw::web::ArgumentoJson<std::int64_t>(args, nome).value_or(0);
        };
        return RetornaValorGerencialAjax(static_cast<int>(inteiroJson("CodigoEmpresa")),
                                         inteiroJson("ChaveLctoCtb"), inteiroJson("CodigoCentroCusto"),
                                         static_cast<int>(inteiroJson("NaturLctoCtb")));
    });
}

TVornDMLctoGer::~TVornDMLctoGer() = default;

// Puts the module in its starting state: no side chosen, typed origin by default and changes
// applied at once.
void TVornDMLctoGer::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    origemDigitada_ = true;
    // Goes through the setter so that a company of 0 also clears the cached settings and the
    // percentages, provided no open line supplies a company.
    SetCodigoEmpresa(0);
    chave_ = 0;
    natureza_ = 0;
    conta_ = 0;
    data_ = {};
    // With manual mode off, AplicarAtualizacoesGerenciais writes the pending lines when the
    // methods below call it; in manual mode it returns without writing.
    SetApplyUpdatesManual(false);
}

// Looks the fields up by name once. The handlers, the validation and the split run for many lines
// and then reach the fields through these pointers.
void TVornDMLctoGer::GuardarCamposLinha() {
    auto& ds = CDS();
    linha_ = {.empresa = &ds.FieldByName(kEmpresaLctoGer),
              .chave = &ds.FieldByName(kChaveLctoGer),
              .centro = &ds.FieldByName(kCentroLctoGer),
              .natureza = &ds.FieldByName(kNaturLctoGer),
              .conta = &ds.FieldByName(kContaLctoGer),
              .data = &ds.FieldByName(kDataLctoGer),
              .valor = &ds.FieldByName(kValorLctoGer),
              .valorMoeda = &ds.FieldByName(kValorMoedaLctoGer),
              .origem = &ds.FieldByName(kOrigemLctoGer)};
}

// Wires the dataset's events, the value conversions and the two menu actions. The base class goes
// first, and the field pointers must be stored before the handlers below, which read them through
// linha_.
void TVornDMLctoGer::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The declared fields live as long as the module: their addresses hold across reads.
    GuardarCamposLinha();
    auto& ds = CDS();
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [this] { PreencherNovaLinha(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { CalcularTotais(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterDelete, [this] { CalcularTotais(); });
    // A line still being inserted can be dropped freely. For the others a limited user's date
    // window is checked, and the exception it throws stops the delete.
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] {
        if (CDS().State() != fw::EstadoDataSet::Insert && UsuarioLimitado()) VerificarLimiteUsuario();
    });
    // Either value typed gives the other by the entry's rate, where the company keeps a functional currency.
    fw::DepoisDaAlteracao(*linha_.valorMoeda, [this] {
        const auto& moeda = *linha_.valorMoeda;
        if (linhasAutomaticas_ || !CDS().EmEdicao() || moeda.IsNull() || cotacao_.Sign() <= 0 ||
            !EhOptanteMoedaFuncional())
            return;
        // With a rate of 5.25, a typed 100.00 in the currency writes 525.00 here. That write fires
        // the handler on the national value, which stops at once because the currency value is no
        // longer null, so the two do not chase each other.
        linha_.valor->SetValue(Variant(fw::RoundValor(moeda.AsDecimal() * cotacao_, 2)));
    });
    // Fills the currency value only while it is empty; one already on the line is kept when the
    // national value changes.
    fw::DepoisDaAlteracao(*linha_.valor, [this] {
        if (linhasAutomaticas_ || !CDS().EmEdicao() || linha_.valor->IsNull() || !linha_.valorMoeda->IsNull())
            return;
        AplicarValorMoeda();
    });
    // Shows the account's percentages without changing anything, whereas the second action deletes
    // and regenerates the side's automatic lines.
    auto& consulta = Acoes().AddAction("actConsultaPercAutoExecute", "Consulta Rateios",
                                       [this](fw::TnAction&) { ConsultarPercAuto(); });
    consulta.SetHint("Consulta dos rateios automático para conta contábil");
    consulta.SetAtalho("Ctrl+F6");
    consulta.SetImageIndex(162);
    consulta.SetControlaDireito(false);
    auto& refaz = Acoes().AddAction("actRefazLctoGerAutoExecute", "Refaz rateio automático",
                                    [this](fw::TnAction&) { RefazerLctoGerAuto(); });
    refaz.SetHint("Refazer lançamentos com rateio automático");
    refaz.SetAtalho("F6");
    refaz.SetImageIndex(122);
    refaz.SetControlaDireito(false);
    ConfigurarCampoValorMoeda();
}

// The functional currency option is asked by company, establishment and date, so a new
// establishment can show or hide the currency column.
void TVornDMLctoGer::SetCodigoEstab(int estab) {
    estab_ = estab;
    ConfigurarCampoValorMoeda();
}

// The functional-currency value is shown on the desktop screen where the company keeps one.
void TVornDMLctoGer::ConfigurarCampoValorMoeda() {
    auto* moeda = CDS().FindField(kValorMoedaLctoGer);
    if (!moeda || fw::EhHttpExe()) return;
    // The company is tested first, so the option is not asked for company 0 and the column stays
    // hidden until a company is known.
    const bool optante = EmpresaDaLinha() != 0 && EhOptanteMoedaFuncional();
    moeda->SetVisible(optante);
    if (optante) moeda->SetDisplayLabel("Valor " + fw::ControleOpcaoMoedaFuncional().GetCifraOuSimbolo());
}

// Dropping the cache key makes PegarConfigEmpresa read the settings and percentages again even
// though the company is the same. The totals come last because they depend on the lines just
// reread.
void TVornDMLctoGer::Refresh() {
    TnDMClientDataSet::Refresh();
    chaveConfig_.reset();
    PegarConfigEmpresa();
    CalcularTotais();
}

// Only forgets which company was loaded; the settings are read again by the next method that asks
// for them.
void TVornDMLctoGer::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    chaveConfig_.reset();
}

// ---- Company configuration ----

void TVornDMLctoGer::SetCodigoEmpresa(int empresa) {
    empresa_ = empresa;
    PegarConfigEmpresa();
}

// The company set by the caller wins. Without one, the company of the current line is used, and 0
// means that neither is known.
int TVornDMLctoGer::EmpresaDaLinha() {
    if (empresa_ != 0) return empresa_;
    auto& ds = CDS();
    if (ds.Active() && !ds.FieldByName(kEmpresaLctoGer).IsNull())
        return static_cast<int>(ds.FieldByName(kEmpresaLctoGer).AsInt64());
    return 0;
}

// Loads a company's settings and percentages at most once while the company stays the same. The
// methods that need them call this first, so they may be called in any order after the company
// changes.
void TVornDMLctoGer::PegarConfigEmpresa() {
    const int empresa = EmpresaDaLinha();
    // Without a company, nothing of the previous one may remain: settings, key and percentages are
    // cleared together.
    if (empresa == 0) {
        config_ = {};
        chaveConfig_.reset();
        cdsGerecialAuto_.EmptyDataSet();
        return;
    }
    const auto chave = std::to_string(empresa);
    if (chaveConfig_ == chave) return;
    config_ = {};
    cdsGerecialAuto_.EmptyDataSet();
    const auto cfg = fw::ControleCTB().GetCFGEmpresaCtb(empresa);
    // A company with no configuration, or one whose cost centre option is blank, keeps the empty
    // settings: no cost centres and null dates. The percentages are read only when cost centres
    // are in use.
    if (cfg && !cfg->UtilCentroCusto.empty()) {
        config_.usaCentroCusto = cfg->UsaCentroCusto();
        if (config_.usaCentroCusto)
            config_.inicioCentroCusto = cfg->InicioUtilCentroCusto.value_or(fw::Data());
        config_.inicialExerc = cfg->DataInicialExerc.value_or(fw::Data());
        config_.finalExerc = cfg->DataFinalExerc.value_or(fw::Data());
        if (config_.usaCentroCusto) CarregarGerencialAuto(empresa);
    }
    // Marked only after everything is read, so if a read throws, this company is not taken for
    // loaded and the next call for it reads again.
    chaveConfig_ = chave;
}

// Like the date getters below, refreshes the cache before answering, so the result follows a
// change of company with no separate load call.
bool TVornDMLctoGer::UsaCentroCusto() {
    PegarConfigEmpresa();
    return config_.usaCentroCusto;
}
fw::Data TVornDMLctoGer::DataInicialCentroCusto() {
    PegarConfigEmpresa();
    return config_.inicioCentroCusto;
}
fw::Data TVornDMLctoGer::DataInicialExerc() {
    PegarConfigEmpresa();
    return config_.inicialExerc;
}
fw::Data TVornDMLctoGer::DataFinalExerc() {
    PegarConfigEmpresa();
    return config_.finalExerc;
}

bool TVornDMLctoGer::UsuarioLimitado() {
    return fw::ControleCtbLimiteUsuario().UsuarioLimitado();
}

// First date on which the user may write. A user without limits gets the start of the fiscal
// period. A limited one gets the window configured for the company, and a missing window raises an
// error instead of leaving the user unrestricted.
fw::Data TVornDMLctoGer::DataInicialUsu() {
    if (!UsuarioLimitado()) return DataInicialExerc();
    const auto cfg = fw::ControleCTB().GetCFGEmpresaCtb(EmpresaDaLinha());
    if (!cfg || !cfg->TemJanelaUsuario())
        throw fw::ENError(std::string(fw::msg::VornSPeriodoLancUsuNaoEspecificado));
    return *cfg->DataInicialLctoUsu;
}

// The end of the same window. The optional date is read directly because TemJanelaUsuario has just
// been tested.
fw::Data TVornDMLctoGer::DataFinalUsu() {
    if (!UsuarioLimitado()) return DataFinalExerc();
    const auto cfg = fw::ControleCTB().GetCFGEmpresaCtb(EmpresaDaLinha());
    if (!cfg || !cfg->TemJanelaUsuario())
        throw fw::ENError(std::string(fw::msg::VornSPeriodoLancUsuNaoEspecificado));
    return *cfg->DataFinalLctoUsu;
}

// A moved line is judged by where it comes from: from inside the window its new date counts; from outside
// the move itself is refused.
void TVornDMLctoGer::VerificarLimiteUsuario() {
    // With a window of 1 to 31 March, a line moved from 10 March to 5 April is tested by 5 April
    // and refused. One moved from 20 February to 10 March is tested by 20 February and refused as
    // a move. A line being inserted is tested by its own date.
    auto& ds = CDS();
    auto& campo = ds.FieldByName(kDataLctoGer);
    const auto inicio = DataInicialUsu();
    const auto fim = DataFinalUsu();
    const auto dentro = [&](fw::Data d) { return inicio <= d && d <= fim; };
    const auto atual = campo.IsNull() ? fw::Data() : campo.AsData();
    // Only while editing does the old value differ from the current one. The check also runs
    // before a delete, when the line is not in edit and the stored date is simply its value.
    const auto antigo = ds.EmEdicao() ? campo.OldValue() : campo.Value();
    fw::Data testada = atual;
    bool movimentoRecusado = false;
    if (ds.State() != fw::EstadoDataSet::Insert && !antigo.IsNull()) {
        const auto velha = antigo.AsData();
        testada = velha;
        if (velha != atual) {
            if (dentro(velha))
                testada = atual;
            else
                movimentoRecusado = true;
        }
    }
    if (dentro(testada)) return;
    // The refused move has its own message, which names the old date, since the date now on the
    // line may well be inside the window.
    if (movimentoRecusado)
        throw fw::EnField(kDataLctoGer, fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsuData),
                                                    testada.ToString(), inicio.ToString(), fim.ToString()));
    throw fw::EnField(kDataLctoGer, fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsu),
                                                inicio.ToString(), fim.ToString()));
}

// ---- Functional currency ----

bool TVornDMLctoGer::EhOptanteMoedaFuncional() {
    // The option object is fed company, establishment and date before it is asked, because its
    // answer depends on the three. An entry without a date is judged by today's.
    auto& opcao = fw::ControleOpcaoMoedaFuncional();
    opcao.SetCodigoEmpresa(EmpresaDaLinha());
    opcao.SetCodigoEstab(estab_);
    opcao.SetData(data_.IsNull() ? fw::Data::Hoje() : data_);
    return opcao.GetUtilizaMoedaFunc();
}

// Derives the currency value from the national one: 525.00 at a rate of 5.25 gives 100.00. With a
// rate of zero or less, or a company without the option, the field is left untouched, which also
// keeps the division away from a zero rate.
void TVornDMLctoGer::AplicarValorMoeda() {
    if (cotacao_.Sign() <= 0 || !EhOptanteMoedaFuncional()) return;
    fw::GravarAutomatico(*linha_.valorMoeda,
                         Variant(fw::RoundValor(fw::Dividir(ValorDe(*linha_.valor), cotacao_), 2)));
}

// ---- Lines ----

void TVornDMLctoGer::PreencherNovaLinha() {
    // Copies the side to a line just appended. A value of zero or null means not set, and that
    // field is left as it is.
    if (empresa_ != 0) linha_.empresa->SetValue(Variant(empresa_));
    if (chave_ != 0) linha_.chave->SetValue(Variant(chave_));
    if (natureza_ != 0) linha_.natureza->SetValue(Variant(natureza_));
    if (conta_ != 0) linha_.conta->SetValue(Variant(conta_));
    if (!data_.IsNull()) linha_.data->SetValue(Variant(data_));
    // A person's new line proposes what is left; the split writes each line's value and currency itself.
    if (!linhasAutomaticas_ && !fw::EhHttpExe() && (!valorLctoCtb_.IsZero() || !valorLctoGer_.IsZero())) {
        // For an entry of 1,000.00 whose lines already add up to 600.00, the new line proposes
        // 400.00. When the lines exceed the entry the proposal is negative, and ValidarDado would
        // refuse it if it were kept.
        linha_.valor->SetValue(Variant(valorLctoCtb_ - valorLctoGer_));
        AplicarValorMoeda();
    }
    // The values filled in above are proposals, so they must not count as changes made by the
    // user.
    CDS().SetModified(false);
}

// The origin is read-only on screen; the lock is lifted just for this write, and callers should
// come through here instead of setting the field directly.
void TVornDMLctoGer::EscreverOrigem(int origem) {
    auto& campo = *linha_.origem;
    campo.SetReadOnly(false);
    campo.SetValue(Variant(origem));
    campo.SetReadOnly(true);
}

// Checks a line before it is stored. It settles origin and nature first, runs the base checks,
// then tests the account, the centre, the dates, the value and the user's window. The first rule
// broken raises an error, in most cases tied to a field.
void TVornDMLctoGer::ValidarDado() {
    auto& ds = CDS();
    // A typed change makes the line typed; a line inserted with its origin keeps it.
    if (origemDigitada_) {
        // Editing an automatic line turns it into a typed one, and ExcluirLctoGerAuto then no
        // longer removes it. The import test comes second and so prevails over both cases. The
        // split switches origemDigitada_ off to keep the automatic origin it writes.
        const bool inserindoComOrigem = ds.State() == fw::EstadoDataSet::Insert && !linha_.origem->IsNull();
        if (!inserindoComOrigem) EscreverOrigem(OrigemDigitado);
        if (EhImportacao()) EscreverOrigem(OrigemImportado);
    }
    // Written before the base validation, so that the checks and the values read below already see
    // the nature of the web grid in use.
    if (naturezaFixa_ && ds.State() == fw::EstadoDataSet::Insert)
        linha_.natureza->SetValue(Variant(*naturezaFixa_));
    TnDMClientDataSet::ValidarDado();

    const auto valorCampo = [](const fw::TnField* f) { return f->IsNull() ? std::int64_t{0} : f->AsInt64(); };
    const auto empresa = valorCampo(linha_.empresa);
    const auto chave = valorCampo(linha_.chave);
    const auto centro = valorCampo(linha_.centro);
    const auto natureza = valorCampo(linha_.natureza);
    const auto conta = valorCampo(linha_.conta);
    const auto& campoData = *linha_.data;
    // On the web the line itself tells which side is being edited. Its values must reach the
    // members before the checks below, because the company settings and the user's window are
    // looked up through empresa_.
    if (fw::EhHttpExe()) {
        empresa_ = static_cast<int>(empresa);
        chave_ = chave;
        natureza_ = static_cast<int>(natureza);
        conta_ = conta;
        data_ = campoData.IsNull() ? fw::Data() : campoData.AsData();
    }
    auto& sessao = GetSessao();
    // Access to the company is demanded before the first query about its accounts and centres.
    sessao.ExigirEmpresa(empresa);
    auto& sql = sessao.SQL();
    auto& lidas = sessao.Servico<LeiturasValidacaoLctoGer>();
    const auto& con = sessao.GetConexao();
    // The split's lines share one account: it is read once for all of them.
    if (!linhasAutomaticas_ || !contaConferida_ || contaConferida_->empresa != empresa ||
        contaConferida_->conta != conta) {
        auto chaveConta = ChaveLeituraLctoGer(empresa, conta);
        if (!lidas.contas.Achar(con, chaveConta)) {
            if (!sql.PegarTemRegistro("PLANOESPEC", "CONTACTB",
                                      "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                      {Variant(empresa), Variant(conta)}))
                throw fw::EnField(kContaLctoGer, std::string(fw::msg::VornSRatContaCtbInvalida));
            lidas.contas.Guardar(con, std::move(chaveConta), true);
        }
        // An import leaves the condition empty and does not look it up, because the test of
        // account against centre is skipped for it below.
        ContaConferida conferida{.empresa = empresa, .conta = conta};
        if (!EhImportacao())
            conferida.condicaoCentros =
                fw::ProcurarConta(sessao.GetConexao(), static_cast<int>(empresa), conta);
        contaConferida_ = std::move(conferida);
    }

    if (!EhImportacao()) {
        // Accounts related to cost centres accept only those; the others accept any of the company.
        const auto& condicao = contaConferida_->condicaoCentros;
        // The condition is SQL text that joins the search for the centre. Finding no row means
        // that the centre is not among those the account accepts, and an empty condition skips the
        // query altogether.
        if (!condicao.empty() &&
            !sql.PegarTemRegistro("CENTROCUSTO", "CODIGOCENTROCUSTO",
                                  "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCentro AND " +
                                      condicao,
                                  {Variant(empresa), Variant(centro)}))
            throw fw::EnField(kValorLctoGer, std::string(fw::msg::VornSCentroCustoDiferenteConfigurado));
    }
    if (!UsaCentroCusto())
        throw fw::EnField(kCentroLctoGer, std::string(fw::msg::VornSEmpresaNaoUsaCentroCusto));
    // The start date itself is accepted: with a start of 1 January, a line of 31 December is
    // refused and one of 1 January passes. A missing date on either side skips the test.
    const auto inicioCentroCusto = DataInicialCentroCusto();
    if (!campoData.IsNull() && !inicioCentroCusto.IsNull() && campoData.AsData() < inicioCentroCusto)
        throw fw::EnField(kCentroLctoGer, std::string(fw::msg::VornSDataCentroCustoInicial));
    // Values are positive on both sides of the entry; debit or credit is carried by the nature,
    // not by the sign.
    if (ValorDe(*linha_.valor).Sign() <= 0)
        throw fw::EnField(kValorLctoGer, std::string(fw::msg::VornSLctoDebCredZerado));
    // A type found is remembered for the transaction; a null one is not, so a centre that does not
    // exist yet can still be found by a later line.
    const auto tipoCentro = [&] {
        auto chaveCentro = ChaveLeituraLctoGer(empresa, centro);
        if (const auto* lido = lidas.tiposCentro.Achar(con, chaveCentro)) return *lido;
        auto lido = sql.PegarValorCampo("CENTROCUSTO", "TIPOCENTROCUSTO",
                                        "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCentro",
                                        {Variant(empresa), Variant(centro)});
        if (!lido.IsNull()) lidas.tiposCentro.Guardar(con, std::move(chaveCentro), lido);
        return lido;
    };
    const auto tipo = tipoCentro();
    // A centre that does not exist has a null type and is refused here with the same message as
    // one of the wrong type.
    if (tipo.IsNull() || tipo.AsInt64() != kCentroAnalitico) {
        auto mensagem = std::string(fw::msg::VornSTipoCentroCustoSintetico);
        // In an import many lines pass through, so the message also names the centre that failed.
        if (EhImportacao()) mensagem += " Centro de Custo = " + std::to_string(centro);
        throw fw::EnField(kCentroLctoGer, mensagem);
    }
    if (UsuarioLimitado()) VerificarLimiteUsuario();
    // Asked last and only for a line typed on the web as new, so the user is told to edit the
    // existing line before the insert reaches the table's key. An edited line would find itself
    // here, which is why only inserts are tested.
    if (fw::EhHttpExe() && !EhImportacao() && ds.State() == fw::EstadoDataSet::Insert &&
        sql.PegarTemRegistro("LCTOGER", "CODIGOEMPRESA",
                             "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave AND CODIGOCENTROCUSTO = "
                             ":pCentro AND NATURLCTOCTB = :pNatureza",
                             {Variant(empresa), Variant(chave), Variant(centro), Variant(natureza)}))
        throw fw::ENError("Já existe lançamento para o centro de custo com código " + std::to_string(centro) +
                          ". Para alterar utilize a opção de Editar.");
}

// Adds one line with values and origin given by the caller. The import flag is raised only while
// the fields are filled and put back before Post, so the validation and the totals run in the
// caller's own mode.
void TVornDMLctoGer::InserirLctoGer(int empresa, std::int64_t chave, std::int64_t centro, int natureza,
                                    std::int64_t conta, fw::Data data, const Decimal& valor, int origem) {
    auto& ds = CDS();
    const bool importando = EhImportacao();
    SetImportacao(true);
    try {
        ds.Append();
        ds.FieldByName(kEmpresaLctoGer).SetValue(Variant(empresa));
        ds.FieldByName(kChaveLctoGer).SetValue(Variant(chave));
        ds.FieldByName(kCentroLctoGer).SetValue(Variant(centro));
        ds.FieldByName(kNaturLctoGer).SetValue(Variant(natureza));
        ds.FieldByName(kContaLctoGer).SetValue(Variant(conta));
        ds.FieldByName(kDataLctoGer).SetValue(Variant(data));
        ds.FieldByName(kValorLctoGer).SetValue(Variant(valor));
        // The currency value is the national one at the entry's rate, as everywhere else.
        fw::GravarAutomatico(ds.FieldByName(kValorMoedaLctoGer),
                             Variant(fw::RoundValor(fw::Dividir(valor, cotacao_), 2)));
        EscreverOrigem(origem);
    } catch (...) {
        // The flag is restored before anything else, then the half-filled line is dropped, so a
        // failure leaves neither behind.
        SetImportacao(importando);
        if (ds.EmEdicao()) ds.Cancel();
        throw;
    }
    SetImportacao(importando);
    try {
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
}

// Deletes straight in the table, without touching lines already loaded in the dataset. An origin
// of 0 removes the entry's lines of any origin, and during an import the call does nothing.
void TVornDMLctoGer::ExcluirLctoGer(int empresa, std::int64_t chave, int origem) {
    if (EhImportacao()) return;
    auto& sessao = GetSessao();
    sessao.ExigirEmpresa(empresa);
    std::string sql =
        "delete from LCTOGER where CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChaveLctoCtb";
    std::vector<Variant> valores{Variant(empresa), Variant(chave)};
    if (origem != 0) {
        sql += " and ORIGEMDADO = :pOrigemDado";
        valores.emplace_back(origem);
    }
    sessao.GetConexao().ExecuteDirect(sql, valores);
}

// Removes automatic lines (origin 1) of a period, both end dates included; typed and imported
// lines stay. A blank company or centre text adds no condition of its own.
void TVornDMLctoGer::ExcluirLctoGer(const std::string& empresas, fw::Data inicial, fw::Data final,
                                    const std::string& centros) {
    auto& sessao = GetSessao();
    std::string sql = "delete from LCTOGER where DATALCTOCTB between :pDataInicial and :pDataFinal and "
                      "ORIGEMDADO = 1";
    // The inclusion texts are parsed and checked before they become conditions.
    if (!fw::Trim(empresas).empty())
        sql += fw::FilterInterval("CODIGOEMPRESA", empresas, fw::TipoFiltro::Numerico, true);
    if (!fw::Trim(centros).empty())
        sql += fw::FilterInterval("CODIGOCENTROCUSTO", centros, fw::TipoFiltro::Numerico, true);
    // Never the lines of a company the user may not see.
    if (const auto* limitadas = sessao.EmpresasLimitadas()) {
        if (limitadas->empty()) return;
        std::string lista;
        for (const auto e : *limitadas)
            lista += (lista.empty() ? "" : ",") + std::to_string(e);
        sql += " and CODIGOEMPRESA in (" + lista + ")";
    }
    sessao.GetConexao().ExecuteDirect(sql, {Variant(inicial), Variant(final)});
}

// Runs an action over the whole dataset with the filter off and the post and delete handlers
// detached, so the walk reaches lines of other sides and does not recompute totals or test the
// user's window for each one. Filter state and handlers come back even when the action throws.
template <class F> void TVornDMLctoGer::PercorrerSemFiltro(F&& acao) {
    auto& ds = CDS();
    const bool filtrado = ds.Filtered();
    const std::vector<fw::Evento> eventos{fw::Evento::BeforeDelete, fw::Evento::AfterDelete,
                                          fw::Evento::BeforePost, fw::Evento::AfterPost};
    // Kept in the same order as the list of events, since the restore step pairs the two by index.
    std::vector<fw::TnClientDataSet::EventoDataSet> guardados;
    for (const auto e : eventos)
        guardados.push_back(ds.SetEvento(e, nullptr));
    ds.DisableControls();
    const auto restaurar = [&] {
        for (std::size_t i = 0; i < eventos.size(); ++i)
            ds.SetEvento(eventos[i], std::move(guardados[i]));
        ds.SetFiltered(filtrado);
        ds.EnableControls();
    };
    try {
        ds.SetFiltered(false);
        acao(ds);
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}

namespace {

// A null company or key never matches, so a line still without its entry is not taken for part of
// one.
bool MesmaLinhaEntrada(fw::TnClientDataSet& ds, int empresa, std::int64_t chave) {
    const auto& e = ds.FieldByName(kEmpresaLctoGer);
    const auto& c = ds.FieldByName(kChaveLctoGer);
    return !e.IsNull() && !c.IsNull() && e.AsInt64() == empresa && c.AsInt64() == chave;
}

// Deletes, from the last line up, the lines the test picks.
template <class P> void ExcluirDeTras(fw::TnClientDataSet& ds, P&& pega) {
    // With lines A, B and C, deleting B leaves the cursor on C, which is tested again and kept
    // before moving up to A. Deleting C instead runs off the end, and Last brings the cursor back
    // to B.
    ds.Last();
    while (!ds.IsEmpty() && !ds.Bof()) {
        if (pega(ds)) {
            ds.Delete();
            if (ds.IsEmpty()) break;
            // Delete leaves the cursor on the next line, or on the new last one.
            if (ds.Eof()) ds.Last();
            continue;
        }
        // Stops on the first line instead of moving before it, once that line has been tested and
        // kept.
        if (ds.RecNo() <= 1) break;
        ds.Prior();
    }
}

// Whether the line's cost centre comes strictly after the previous line's (none before any), moving it on.
bool CentroDepoisLctoGer(const fw::TnField& campo, std::optional<std::int64_t>& anterior) {
    // Centres 10, 20, 15 answer true, true, false. A null centre or a repeated one also answers
    // false, which makes the caller sort the lines.
    if (campo.IsNull()) return false;
    const auto centro = campo.AsInt64();
    const bool depois = !anterior || centro > *anterior;
    anterior = centro;
    return depois;
}

} // namespace

// Matches company, entry and account but not the nature, so the account's lines go from the debit
// and the credit side alike, whatever their origin.
void TVornDMLctoGer::ExcluirLctoGerDebCred() {
    PercorrerSemFiltro([&](fw::TnClientDataSet& ds) {
        ExcluirDeTras(ds, [&](fw::TnClientDataSet& d) {
            return MesmaLinhaEntrada(d, empresa_, chave_) && !d.FieldByName(kContaLctoGer).IsNull() &&
                   d.FieldByName(kContaLctoGer).AsInt64() == conta_;
        });
    });
    AplicarAtualizacoesGerenciais();
}

// Clears the entry completely: both sides and any account or origin, as far as the lines are
// loaded in the dataset.
void TVornDMLctoGer::ExcluirChaveLctoCtb() {
    PercorrerSemFiltro([&](fw::TnClientDataSet& ds) {
        ExcluirDeTras(ds, [&](fw::TnClientDataSet& d) { return MesmaLinhaEntrada(d, empresa_, chave_); });
    });
    AplicarAtualizacoesGerenciais();
}

// Each line carries its own copy of the entry's date, so a change of the entry's date has to be
// repeated on the loaded lines of both sides.
void TVornDMLctoGer::TrocarDataLctoCtb(fw::Data data) {
    PercorrerSemFiltro([&](fw::TnClientDataSet& ds) {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (!MesmaLinhaEntrada(ds, empresa_, chave_)) continue;
            ds.Edit();
            ds.FieldByName(kDataLctoGer).SetValue(Variant(data));
            ds.Post();
        }
    });
    AplicarAtualizacoesGerenciais();
}

// Sends the pending line changes to the database. It does nothing in manual mode or when there is
// nothing to send, so the methods above can call it unconditionally.
void TVornDMLctoGer::AplicarAtualizacoesGerenciais() {
    auto& ds = CDS();
    if (ApplyUpdatesManual() || ds.ChangeCount() == 0) return;
    auto& provider = Provider();
    // Inside an entry row's save a failure undoes the row with its lines (the row's savepoint or the save's
    // transaction): a savepoint of the lines' own would only cost two statements an entry.
    if (naLinhaDaEntrada_ && provider.GetConexao().InTransaction()) {
        const auto resultado =
            provider.Aplicar(ds, 0, fw::FaseAplicacao::Todas, fw::TransacaoAplicacao::DoChamador);
        // This branch calls Aplicar rather than ApplyUpdates, so marking the lines as applied is a
        // step of its own.
        fw::TnDataSetProvider::MarcarAplicados(ds, resultado);
        return;
    }
    // All rows or none, in a savepoint of the caller's transaction; a failure raises with its text.
    provider.ApplyUpdates(ds, 0);
}

// A closed dataset answers false as well, so true means open, not in edit and with no unsaved
// change.
bool TVornDMLctoGer::SemLinhasPendentes() {
    auto& ds = CDS();
    return ds.Active() && !ds.EmEdicao() && ds.ChangeCount() == 0;
}

// Spares reading an entry's lines when none exist: with nothing pending and nothing stored it
// empties the view and returns true. False means that the dataset was left as it was. A caller
// that already knows whether stored lines exist passes the answer and saves the query.
bool TVornDMLctoGer::EsvaziarSemLinhasGravadas(std::optional<bool> gravadas) {
    if (!SemLinhasPendentes()) return false;
    if (!gravadas)
        gravadas = GetSessao().SQL().PegarTemRegistro("LCTOGER", "CODIGOEMPRESA",
                                                      "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave",
                                                      {Variant(empresa_), Variant(chave_)});
    if (*gravadas) return false;
    auto& ds = CDS();
    if (!ds.IsEmpty()) ds.EmptyDataSet();
    return true;
}

// Tells which of the given keys have stored lines. Sorting and removing duplicates come first,
// because the ranges below are formed from neighbouring keys.
std::set<std::int64_t> TVornDMLctoGer::ChavesComLinhasGravadas(int empresa,
                                                               std::vector<std::int64_t> chaves) {
    std::sort(chaves.begin(), chaves.end());
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
    std::set<std::int64_t> gravadas;
    auto& con = GetSessao().GetConexao();
    for (std::size_t de = 0; de < chaves.size();) {
        // Each statement reads one narrow range of the key: a list alone made PostgreSQL, without statistics
        // of the lines written in the same transaction, read every line of the company for each statement.
        std::size_t ate = de + 1;
        // Keys 10, 20 and 5000 take two statements: 20 is only 10 above the first key and joins
        // it, while 5000 is 4,990 above and starts the next range.
        while (ate < chaves.size() && ate - de < kChavesPorLeituraLctoGer &&
               chaves[ate] - chaves[de] < kFaixaChavesPorLeituraLctoGer)
            ++ate;
        // The first three values serve company, lower and upper bound. The list condition receives
        // the same vector to add its own, so they must already be there when it is called.
        std::vector<Variant> valores{Variant(empresa), Variant(chaves[de]), Variant(chaves[ate - 1])};
        const auto sql =
            "SELECT DISTINCT CHAVELCTOCTB FROM LCTOGER WHERE CODIGOEMPRESA = :pEmpresa AND "
            "CHAVELCTOCTB >= :pDe AND CHAVELCTOCTB <= :pAte AND " +
            fw::CondicaoNaLista("CHAVELCTOCTB", "pChave", std::span(chaves).subspan(de, ate - de), valores);
        const auto rs = con.ExecuteQuery(sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            gravadas.insert(rs->Valor(i, 0).AsInt64());
        // The next range starts where this one ended. As ate is at least de + 1, the loop moves on
        // even when a key stands alone.
        de = ate;
    }
    return gravadas;
}

// The import's counterpart of the filter text: entry, nature and account must match, a null field
// never does, and with no side set no line passes.
bool TVornDMLctoGer::NoLadoFiltrado(fw::TnClientDataSet& ds) const {
    const auto igual = [&ds](const char* campo, std::int64_t valor) {
        const auto& f = ds.FieldByName(campo);
        return !f.IsNull() && f.AsInt64() == valor;
    };
    return ladoFiltrado_ && igual(kChaveLctoGer, ladoFiltrado_->chave) &&
           igual(kNaturLctoGer, ladoFiltrado_->natureza) && igual(kContaLctoGer, ladoFiltrado_->conta);
}

// Shows only the lines of the current side. For entry 50, debit, account 300 the text is
// CHAVELCTOCTB = 50 and NATURLCTOCTB = 1 and CONTACTB = 300; without an entry or an account the
// filter is switched off.
void TVornDMLctoGer::AtualizarFiltroChaveLctoCtb() {
    auto& ds = CDS();
    if (EhImportacao()) {
        FiltrarLadoImportacao();
        return;
    }
    // Coming back from an import, the record test must be removed, or it would go on limiting the
    // lines beside the filter text.
    if (std::exchange(filtroDoLado_, false)) {
        ladoFiltrado_.reset();
        ds.SetOnFilterRecord(nullptr);
    }
    std::string filtro;
    if (chave_ != 0 && conta_ != 0)
        filtro = fmt::format("CHAVELCTOCTB = {} and NATURLCTOCTB = {} and CONTACTB = {}", chave_,
                             NaturezaValida(natureza_), conta_);
    // The same side is often requested again; leaving here avoids rebuilding the view.
    if (filtro == ds.Filter() && ds.Filtered() == !filtro.empty()) return;
    ds.DisableControls();
    // Filtering is switched off before the text changes, so the view is rebuilt once, with the
    // final text.
    ds.SetFiltered(false);
    ds.SetFilter(filtro);
    ds.SetFiltered(!filtro.empty());
    ds.EnableControls();
}

// An import filters a side per entry: the side's values are bound to a test set once, and each side's view
// is made once, instead of a filter text compiled for every side.
void TVornDMLctoGer::FiltrarLadoImportacao() {
    auto& ds = CDS();
    std::optional<LadoFiltrado> lado;
    if (chave_ != 0 && conta_ != 0) lado = LadoFiltrado{chave_, NaturezaValida(natureza_), conta_};
    // Nothing to do when the record test is installed, the side is the same and the filter is
    // already in the right state.
    if (filtroDoLado_ && lado == ladoFiltrado_ && ds.Filtered() == lado.has_value()) return;
    ds.DisableControls();
    // The text filter of normal use would otherwise still apply together with the record test.
    if (!ds.Filter().empty()) {
        ds.SetFiltered(false);
        ds.SetFilter({});
    }
    // Must be set before the handler is installed, because NoLadoFiltrado reads it for each line.
    ladoFiltrado_ = lado;
    // Each of the two re-runs the view only when the other does not.
    ds.SetOnFilterRecord([this](fw::TnClientDataSet& d) { return NoLadoFiltrado(d); });
    filtroDoLado_ = true;
    ds.SetFiltered(lado.has_value());
    ds.EnableControls();
}

// ---- Totals and header ----

void TVornDMLctoGer::CalcularTotais() {
    if (EhImportacao()) return;
    auto& ds = CDS();
    if (!ds.Active()) return;
    valorLctoGer_ = ds.SumFloatValue(kValorLctoGer);
    MostrarTotais();
}

void TVornDMLctoGer::MostrarTotais() {
    MostrarTotaisPainelLado(painel_, valorLctoCtb_, valorLctoGer_);
}

void TVornDMLctoGer::MostrarParams() {
    MostrarLadoPainel(painel_, {.CodigoEmpresa = empresa_,
                                .ChaveLctoCtb = chave_,
                                .NaturezaLctoCtb = natureza_,
                                .ContaCtb = conta_,
                                .DataLctoCtb = data_,
                                .ValorLctoCtb = valorLctoCtb_});
    MostrarTotais();
}

// Refreshes the totals and lets the screen close without a question when the lines match the entry
// to the cent. Lines of 980.00 for an entry of 1,000.00 give a difference of -20.00, which is
// shown in the question.
bool TVornDMLctoGer::PodeFechar() {
    CalcularTotais();
    const auto diferenca = valorLctoGer_ - valorLctoCtb_;
    if (fw::RoundValor(diferenca, 2).IsZero()) return true;
    const auto texto = fmt::format(fmt::runtime(fw::msg::VornSDiferencaEntreLctoGerencialEContabil),
                                   fw::FormatFloat("#,##0.00", diferenca));
    // The answer is the index of the button, so 0 is Sim; the other button keeps the screen open.
    return fw::nMessageDlg(texto, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                           "DiferencaEntreLctoGerencialEContabil") == 0;
}

// Gives the web grid what it needs to propose a value: the entry's value and what the side's other
// centres already take. With 1,000.00 and 600.00 returned, 400.00 is left. An entry not found
// leaves out its value, and a failure is returned under Erro instead of being thrown.
nlohmann::json TVornDMLctoGer::RetornaValorGerencialAjax(int empresa, std::int64_t chave, std::int64_t centro,
                                                         int natureza) {
    nlohmann::json resposta = nlohmann::json::object();
    try {
        auto& sessao = GetSessao();
        sessao.ExigirEmpresa(empresa);
        auto& con = sessao.GetConexao();
        const auto entrada = fw::ExecutarSQL(
            con,
            "SELECT VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave",
            {Variant(empresa), Variant(chave)});
        if (entrada->RecordCount() > 0 && !entrada->Valor(0, 0).IsNull())
            resposta["VALORLCTOCTB"] = entrada->Valor(0, 0).AsDecimal().ToDouble();
        // The centre being edited is left out of the sum, otherwise its own stored value would
        // count against it.
        const auto outros =
            fw::ExecutarSQL(con,
                            "SELECT SUM(VALORLCTOGER) FROM LCTOGER WHERE CODIGOEMPRESA = :pEmpresa "
                            "AND CHAVELCTOCTB = :pChave AND NATURLCTOCTB = :pNatureza AND "
                            "CODIGOCENTROCUSTO <> :pCentro",
                            {Variant(empresa), Variant(chave), Variant(natureza), Variant(centro)});
        const auto soma = outros->RecordCount() > 0 ? outros->Valor(0, 0) : Variant();
        resposta["VALORLCTOGER"] = soma.IsNull() ? 0.0 : fw::RoundValor(soma.AsDecimal(), 2).ToDouble();
    } catch (const std::exception& e) {
        resposta["Erro"] = e.what();
    }
    return resposta;
}

// ---- Automatic split ----

void TVornDMLctoGer::CarregarGerencialAuto(int empresa) {
    // Reloads the company's percentages for all its accounts, joined to the centres for their
    // descriptions. Old rows are emptied first, so two companies never mix.
    cdsGerecialAuto_.EmptyDataSet();
    const auto rs =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "select RC.CONTACTB, RC.CODIGOCENTROCUSTO, RC.PERCRATEIO, C.DESCRCENTROCUSTO "
                        "from RATCENTROCUSTO RC join CENTROCUSTO C on C.CODIGOEMPRESA = "
                        "RC.CODIGOEMPRESA and C.CODIGOCENTROCUSTO = RC.CODIGOCENTROCUSTO where "
                        "RC.CODIGOEMPRESA = :pEmpresa order by RC.CONTACTB, RC.CODIGOCENTROCUSTO",
                        {Variant(empresa)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        cdsGerecialAuto_.Append();
        cdsGerecialAuto_.FieldByName("ContaCtb").SetValue(rs->Valor(i, 0));
        cdsGerecialAuto_.FieldByName("CodigoCentroCusto").SetValue(rs->Valor(i, 1));
        cdsGerecialAuto_.FieldByName("Percentual").SetValue(rs->Valor(i, 2));
        cdsGerecialAuto_.FieldByName("DescrCentroCusto").SetValue(rs->Valor(i, 3));
        cdsGerecialAuto_.Post();
    }
}

namespace {

// The visible rows of the distributions, those of one account when `conta` is given.
std::vector<ParcelaRateio> ParcelasVisiveis(fw::TnClientDataSet& auto_, std::optional<std::int64_t> conta) {
    std::vector<ParcelaRateio> parcelas;
    // These references follow the cursor: as the loops move through the table, they read the
    // values of the row then current.
    const auto& contaCtb = auto_.FieldByName("ContaCtb");
    const auto& centro = auto_.FieldByName("CodigoCentroCusto");
    const auto& percentual = auto_.FieldByName("Percentual");
    if (!conta) {
        for (auto_.First(); !auto_.Eof(); auto_.Next())
            parcelas.push_back({centro.AsInt64(), percentual.AsDecimal()});
        return parcelas;
    }
    // Runs for each entry posted: the rows are in account order, so the account's rows follow its first.
    if (!auto_.Locate("ContaCtb", {Variant(*conta)})) return parcelas;
    for (; !auto_.Eof() && contaCtb.AsInt64() == *conta; auto_.Next())
        parcelas.push_back({centro.AsInt64(), percentual.AsDecimal()});
    return parcelas;
}

} // namespace

namespace {

// The split's own deletes ask nothing: the lines are its own work.
template <class F> void SemEventosDeExclusao(fw::TnClientDataSet& ds, F&& acao) {
    // The handlers are taken off and kept here, then put back whether the action succeeds or
    // throws, so later deletes by the user are checked again.
    auto antes = ds.SetEvento(fw::Evento::BeforeDelete, nullptr);
    auto depois = ds.SetEvento(fw::Evento::AfterDelete, nullptr);
    const auto restaurar = [&] {
        ds.SetEvento(fw::Evento::BeforeDelete, std::move(antes));
        ds.SetEvento(fw::Evento::AfterDelete, std::move(depois));
    };
    try {
        acao();
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}

// Takes back the lines a failed split appended; never written, they leave no change behind.
void DescartarLinhas(fw::TnClientDataSet& ds, const std::vector<fw::Bookmark>& linhas) {
    SemEventosDeExclusao(ds, [&] {
        // Goes from the last appended line back to the first, undoing the inserts in reverse.
        for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) {
            ds.GotoBookmark(*it);
            ds.Delete();
        }
    });
}

} // namespace

// The cache is refreshed before the percentages are read, so they belong to the current company;
// the account comes from the member set by the caller.
std::vector<ParcelaRateio> TVornDMLctoGer::ParcelasRateioAuto() {
    PegarConfigEmpresa();
    return ParcelasVisiveis(cdsGerecialAuto_, conta_);
}

// Tells whether the side has unsaved lines that the split did not make. It reads the change log
// rather than the view, so neither the filter nor the cursor matters, and deletions are left out.
bool TVornDMLctoGer::TemLinhasPropriasPendentes(int empresa, std::int64_t chave, int natureza) {
    auto& ds = CDS();
    if (!ds.Active() || ds.ChangeCount() == 0) return false;
    // The log delivers values by position, so the positions of the four fields are found by name
    // first; if one is missing the answer is false.
    std::optional<std::size_t> iEmpresa, iChave, iNatureza, iOrigem;
    std::size_t i = 0;
    for (const auto& campo : ds.Fields()) {
        const auto& nome = campo.Nome();
        if (fw::MesmoTexto(nome, kEmpresaLctoGer)) iEmpresa = i;
        if (fw::MesmoTexto(nome, kChaveLctoGer)) iChave = i;
        if (fw::MesmoTexto(nome, kNaturLctoGer)) iNatureza = i;
        if (fw::MesmoTexto(nome, kOrigemLctoGer)) iOrigem = i;
        ++i;
    }
    if (!iEmpresa || !iChave || !iNatureza || !iOrigem) return false;
    const auto inteiro = [](const Variant& v) { return v.IsNull() ? std::int64_t{0} : v.AsInt64(); };
    bool achada = false;
    fw::Alteracao alteracao;
    ds.LerAlteracoes(fw::AlteracoesLidas::SemExclusoes, alteracao, [&] {
        const auto& v = alteracao.novos;
        // Natures are compared after normalising, so an unset one equals a debit. A null origin
        // reads as 0, which differs from the automatic one and therefore counts as the user's own
        // line.
        achada = inteiro(v[*iEmpresa]) == empresa && inteiro(v[*iChave]) == chave &&
                 NaturezaValida(static_cast<int>(inteiro(v[*iNatureza]))) == NaturezaValida(natureza) &&
                 inteiro(v[*iOrigem]) != OrigemAutomatico;
        // Returning false ends the reading at the first match.
        return !achada;
    });
    return achada;
}

void TVornDMLctoGer::InserirLctoGerAuto() {
    InserirLctoGerAuto(ParcelasRateioAuto());
}

// Turns the shares into lines of the current side, then settles the rounding remainder and writes
// the result. The flags and the index changed here are restored on success and on failure, and the
// database is reached only after the whole split has succeeded.
void TVornDMLctoGer::InserirLctoGerAuto(const std::vector<ParcelaRateio>& parcelas) {
    // The searches and sums below look at visible lines only, so the side must be filtered before
    // they run.
    AtualizarFiltroChaveLctoCtb();
    PegarConfigEmpresa();
    if (parcelas.empty()) return;
    auto& ds = CDS();
    const auto indiceAnterior = ds.IndexFieldNames();
    std::vector<fw::Bookmark> novas;
    ds.DisableControls();
    // Stops ValidarDado from marking the generated lines as typed.
    origemDigitada_ = false;
    // The lines' only rule enables the currency value, which the split writes itself: the rules are
    // evaluated once afterwards instead of on every field and line.
    auto* regras = Regras();
    if (regras) regras->Suspender();
    // Keeps the value handlers and the proposal for new lines out of the way, and lets ValidarDado
    // check the shared account once. The remembered account is cleared before and after, so no
    // result crosses from one split to another.
    linhasAutomaticas_ = true;
    contaConferida_.reset();
    const auto restaurar = [&] {
        linhasAutomaticas_ = false;
        contaConferida_.reset();
        origemDigitada_ = true;
        if (ds.IndexFieldNames() != indiceAnterior) ds.SetIndexFieldNames(indiceAnterior);
        ds.EnableControls();
        if (regras) regras->Retomar();
    };
    try {
        const auto calculo = CalcularValoresRateio(valorLctoCtb_, parcelas);
        for (const auto& linha : calculo.linhas) {
            // A cost centre the side already has keeps its line.
            if (ds.Locate(kCentroLctoGer, {Variant(linha.centro)})) continue;
            // Append also runs PreencherNovaLinha, which fills in company, entry, nature, account
            // and date; only centre, values and origin are left to write.
            ds.Append();
            linha_.centro->SetValue(Variant(linha.centro));
            linha_.valor->SetValue(Variant(linha.valor));
            EscreverOrigem(OrigemAutomatico);
            AplicarValorMoeda();
            // A tiny share may round to nothing. Such a line is dropped here, since ValidarDado
            // would refuse it and the exception would undo the whole split.
            if (linha.valor.Sign() <= 0) {
                ds.Cancel();
                continue;
            }
            ds.Post();
            // Remembered so that a later failure can take back exactly the lines appended by this
            // run.
            novas.push_back(ds.GetBookmark());
        }
        // Only a distribution flagged as complete has a remainder to place; otherwise the part not
        // distributed is left open. The sum takes automatic and imported lines and leaves typed
        // ones out.
        if (calculo.fechaCem) {
            Decimal soma;
            bool emOrdem = true;
            std::optional<std::int64_t> centroAnterior;
            for (ds.First(); !ds.Eof(); ds.Next()) {
                if (EhAutomaticaOuImportada(*linha_.origem))
                    soma += fw::RoundValor(ValorDe(*linha_.valor), 2);
                emOrdem = emOrdem && CentroDepoisLctoGer(*linha_.centro, centroAnterior);
            }
            // If the entry is 100.00 and three lines of 33.33 add up to 99.99, the remainder is
            // 0.01 and the chosen line becomes 33.34. It can also be negative, when the rounded
            // shares exceed the entry.
            const auto resto = fw::RoundValor(valorLctoCtb_ - soma, 2);
            if (!resto.IsZero()) {
                // The remainder goes to the highest cost centre's line: the side's lines in that order,
                // sorted only when they did not come so.
                if (!emOrdem) ds.SetIndexFieldNames(kCentroLctoGer);
                // Walks up from the highest centre and takes the first automatic or imported line,
                // so a typed value is never altered.
                for (ds.Last(); !ds.Bof(); ds.Prior()) {
                    if (!EhAutomaticaOuImportada(*linha_.origem)) {
                        if (ds.RecNo() <= 1) break;
                        continue;
                    }
                    ds.Edit();
                    const auto valor = fw::RoundValor(ValorDe(*linha_.valor) + resto, 2);
                    linha_.valor->SetValue(Variant(valor));
                    AplicarValorMoeda();
                    if (valor.Sign() > 0) {
                        ds.Post();
                    } else {
                        ds.Cancel();
                        // A negative remainder can use up a small line: 0.01 with -0.02 gives
                        // -0.01. Such a value could not be stored, so the line is removed instead.
                        SemEventosDeExclusao(ds, [&] { ds.Delete(); });
                    }
                    // One line takes the whole remainder, so the walk ends here.
                    break;
                }
            }
        }
    } catch (...) {
        // No part of a failed split stays on screen.
        if (ds.EmEdicao()) ds.Cancel();
        // Lines already posted in this run are only in memory, because the write comes after the
        // loop, and can simply be removed.
        DescartarLinhas(ds, novas);
        try {
            restaurar();
        } catch (...) {
            // The split's own failure is the one to report.
        }
        throw;
    }
    restaurar();
    // Comes after the restore, so the changes are sent with the handlers, the index and the rules
    // back in place.
    AplicarAtualizacoesGerenciais();
}

// Removes only the automatic lines of this entry, account and nature. Typed and imported lines
// stay, including a line that was generated and later edited, as its origin is then typed.
void TVornDMLctoGer::ExcluirLctoGerAuto() {
    PercorrerSemFiltro([&](fw::TnClientDataSet& ds) {
        ExcluirDeTras(ds, [&](fw::TnClientDataSet& d) {
            const auto& conta = d.FieldByName(kContaLctoGer);
            const auto& natureza = d.FieldByName(kNaturLctoGer);
            const auto& origem = d.FieldByName(kOrigemLctoGer);
            return MesmaLinhaEntrada(d, empresa_, chave_) && !conta.IsNull() && conta.AsInt64() == conta_ &&
                   !natureza.IsNull() && natureza.AsInt64() == NaturezaValida(natureza_) &&
                   !origem.IsNull() && origem.AsInt64() == OrigemAutomatico;
        });
    });
    AplicarAtualizacoesGerenciais();
}

// Batch runs are not asked for confirmation; on screen, any answer other than the first button
// leaves the lines as they are.
void TVornDMLctoGer::RefazerLctoGerAuto() {
    if (GetSessao().Modo() != fw::ModoExecucao::Lote &&
        fw::nMessageDlg("Deseja refazer os lançamentos automáticos?", fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "RefazLctoGerAuto") != 0)
        return;
    // The delete must come before the insert, because the split skips a centre that already has a
    // line and would keep the old values. The totals come last, since the deletes ran with their
    // handlers detached.
    ExcluirLctoGerAuto();
    InserirLctoGerAuto();
    CalcularTotais();
}

// Lists the account's centres with their percentages and the sum, for instance 60 and 40 giving
// 100. It scans the whole table and skips the other accounts, so the set itself is not filtered.
void TVornDMLctoGer::ConsultarPercAuto() {
    PegarConfigEmpresa();
    std::vector<std::string> linhas;
    Decimal total;
    for (cdsGerecialAuto_.First(); !cdsGerecialAuto_.Eof(); cdsGerecialAuto_.Next()) {
        if (cdsGerecialAuto_.FieldByName("ContaCtb").AsInt64() != conta_) continue;
        const auto percentual = cdsGerecialAuto_.FieldByName("Percentual").AsDecimal();
        linhas.push_back(fmt::format("Centro Custo: {} - {} ({} %)",
                                     cdsGerecialAuto_.FieldByName("CodigoCentroCusto").AsInt64(),
                                     cdsGerecialAuto_.FieldByName("DescrCentroCusto").AsString(),
                                     fw::FormatFloat("##0.00", percentual)));
        total += percentual;
    }
    if (linhas.empty()) {
        fw::nShowMessage("Não existem rateios automáticos para esta conta contábil!");
        return;
    }
    linhas.push_back("Rateio Total: " + fw::FormatFloat("##0.00", total) + " %");
    // The list is for reading only; the item chosen is not used.
    int escolhido = -1;
    fw::nInputQueryListBox("Percentuais Conta Contábil: " + std::to_string(conta_), {}, std::move(linhas),
                           escolhido, "ConsultaPercAuto");
}

// Splits a value for an entry given by arguments and returns the total of the lines made, or zero
// when there are no percentages. The shares come from the rows cdsGerecialAuto_ currently shows,
// with no narrowing by account here. During an import the lines stay in the dataset, otherwise
// they go directly to the table.
fw::Decimal TVornDMLctoGer::InserirLctoGer(int empresa, std::int64_t chave, int natureza, std::int64_t conta,
                                           fw::Data data, const Decimal& valor) {
    const auto parcelas = ParcelasVisiveis(cdsGerecialAuto_, std::nullopt);
    if (parcelas.empty()) return {};
    auto& sessao = GetSessao();
    sessao.ExigirEmpresa(empresa);
    const auto linhas = DistribuirRateio(valor, parcelas);
    Decimal total;
    if (EhImportacao()) {
        auto& ds = CDS();
        // Opens the dataset with a condition that matches nothing, so lines can be added without
        // reading stored ones.
        if (!ds.Active()) FetchRegistros("1 = 0");
        origemDigitada_ = false;
        std::vector<fw::Bookmark> novas;
        try {
            for (const auto& linha : linhas) {
                // Searches by the table's full key: a centre that already has a line on this side
                // is updated, which avoids a duplicate key when the lines are written.
                if (ds.Locate("CODIGOEMPRESA;CHAVELCTOCTB;NATURLCTOCTB;CODIGOCENTROCUSTO",
                              {Variant(empresa), Variant(chave), Variant(natureza), Variant(linha.centro)})) {
                    ds.Edit();
                } else {
                    ds.Append();
                    ds.FieldByName(kEmpresaLctoGer).SetValue(Variant(empresa));
                    ds.FieldByName(kChaveLctoGer).SetValue(Variant(chave));
                    ds.FieldByName(kCentroLctoGer).SetValue(Variant(linha.centro));
                    ds.FieldByName(kNaturLctoGer).SetValue(Variant(natureza));
                }
                ds.FieldByName(kContaLctoGer).SetValue(Variant(conta));
                ds.FieldByName(kDataLctoGer).SetValue(Variant(data));
                ds.FieldByName(kValorLctoGer).SetValue(Variant(linha.valor));
                AplicarValorMoeda();
                EscreverOrigem(OrigemAutomatico);
                // Read before Post, because posting ends the insert state.
                const bool nova = ds.State() == fw::EstadoDataSet::Insert;
                ds.Post();
                if (nova) novas.push_back(ds.GetBookmark());
                total += linha.valor;
            }
        } catch (...) {
            if (ds.EmEdicao()) ds.Cancel();
            // Only the lines added by this call are removed, and the origin flag is restored
            // before the error goes on.
            DescartarLinhas(ds, novas);
            origemDigitada_ = true;
            throw;
        }
        origemDigitada_ = true;
        return total;
    }
    // Joins the caller's transaction: a failing line undoes the whole split.
    auto& con = sessao.GetConexao();
    fw::Transacao transacao(con);
    const auto comando = con.Preparar(
        "insert into LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, "
        "VALORLCTOGER, VALORLCTOGERMOEDA, ORIGEMDADO) values(:pCodigoEmpresa, :pChaveLctoCtb, "
        ":pNaturLctoCtb, "
        ":pCodigoCentroCusto, :pContaCtb, :pDataLctoCtb, :pValorLctoGer, :pValorLctoGerMoeda, :pOrigemDado)");
    // Asked once, as rate and option are the same for all the lines; without them the currency
    // column is written as null.
    const bool optante = cotacao_.Sign() > 0 && EhOptanteMoedaFuncional();
    for (const auto& linha : linhas) {
        const auto moeda =
            optante ? Variant(fw::RoundValor(fw::Dividir(linha.valor, cotacao_), 2)) : Variant();
        comando->BindTodos({Variant(empresa), Variant(chave), Variant(natureza), Variant(linha.centro),
                            Variant(conta), Variant(data), Variant(linha.valor), moeda,
                            Variant(static_cast<int>(OrigemAutomatico))});
        comando->Executar();
        total += linha.valor;
    }
    // Reached only after the last line has been inserted.
    transacao.Confirmar();
    return total;
}

// The same split with the value first; the centre argument is ignored, because the centres come
// from the percentages.
fw::Decimal TVornDMLctoGer::InserirLctoGer(const Decimal& valor, int empresa, std::int64_t chave,
                                           int natureza, std::int64_t conta, fw::Data data,
                                           const std::string& /*centro*/) {
    return InserirLctoGer(empresa, chave, natureza, conta, data, valor);
}

// ---- Web variants ----

void TVornDMLctoGerDebitoCloud::DepoisConfigurar() {
    // The nature is no longer demanded from the user: ValidarDado writes 1, debit, on each
    // inserted line.
    TVornDMLctoGer::DepoisConfigurar();
    CDS().FieldByName(kNaturLctoGer).SetRequired(false);
    FixarNatureza(1);
}

void TVornDMLctoGerCreditoCloud::DepoisConfigurar() {
    // The credit twin: inserted lines receive -1.
    TVornDMLctoGer::DepoisConfigurar();
    CDS().FieldByName(kNaturLctoGer).SetRequired(false);
    FixarNatureza(-1);
}

namespace {

// Built on first use, so it is ready for the registration objects below, which run while the
// program starts.
const fw::DeclaracaoTela& DeclLctoGerDebito() {
    static const fw::DeclaracaoTela d = DeclaracaoLctoGerWeb("Débitos Gerenciais");
    return d;
}
const fw::DeclaracaoTela& DeclLctoGerCredito() {
    static const fw::DeclaracaoTela d = DeclaracaoLctoGerWeb("Créditos Gerenciais");
    return d;
}

} // namespace

namespace {

// The grid of the side's lines; closing with lines that do not add up to the entry asks first.
class FrmLctoGer : public fw::TnFrmCadGrid {
public:
    explicit FrmLctoGer(TVornDMLctoGer& dm) : TnFrmCadGrid(dm), lctoGer_(dm) {}

protected:
    // The base form decides first; if it refuses to close, the question about the difference is
    // not asked.
    bool CloseQuery() override { return TnFrmCadGrid::CloseQuery() && lctoGer_.PodeFechar(); }

private:
    TVornDMLctoGer& lctoGer_;
};

} // namespace

static const fw::RegistrarFormulario regFrmLctoGer{"FrmLctoGer",
                                                   [](fw::TnDM& dm) -> std::unique_ptr<fw::TnFrmVisual> {
                                                       auto* lctoGer = dynamic_cast<TVornDMLctoGer*>(&dm);
                                                       // A module of another class gets no form from here;
                                                       // the web variants derive from this class and are
                                                       // accepted.
                                                       if (!lctoGer) return nullptr;
                                                       return std::make_unique<FrmLctoGer>(*lctoGer);
                                                   }};

// The lookup twin (TVornDCLctoGer) is the entry views', derived from DeclaracaoLctoGer.
static const fw::RegistrarCadastro<TVornDMLctoGer> regDMLctoGer{"TVornDMLctoGer", DeclaracaoLctoGer()};
static const fw::RegistrarCadastro<TVornDMLctoGerDebitoCloud> regDMLctoGerDebitoCloud{
    "TVornDMLctoGerDebitoCloud", DeclLctoGerDebito()};
static const fw::RegistrarCadastro<TVornDMLctoGerCreditoCloud> regDMLctoGerCreditoCloud{
    "TVornDMLctoGerCreditoCloud", DeclLctoGerCredito()};

} // namespace vorn
