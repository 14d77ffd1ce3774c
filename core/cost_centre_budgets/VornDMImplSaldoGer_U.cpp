/*
 * Keeps the split of an accounting opening balance among cost centres and shows how far the split
 * is from the balance. MontarDeclaracaoDMImplSaldoGer describes table, key, lookup and fields, and
 * the registration at the end ties that description to the class. When a row is validated it is
 * first stamped with user and origin, then goes through the base checks, then through the value
 * and cost-centre checks. The totals take a separate path: Totais reads both figures from the
 * database by the balance's five key columns, and CartoesCalculados turns them into the panel's
 * cards.
 */
#include "core/cost_centre_budgets/VornDMImplSaldoGer_U.h"

#include "core/entry_utilities/balances/MensagensImplSaldo.h"
#include "framework/base/Variant.h"
#include "framework/data/Dicionario.h"
#include "framework/data/TnField.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <array>
#include <string>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDMImplSaldoGer = "TVornDMImplSaldoGer";
constexpr const char* kCaptionDMImplSaldoGer = "Implantação Saldos Gerenciais";
constexpr const char* kCentroDMImplSaldoGer = "CODIGOCENTROCUSTO";
constexpr const char* kValorDMImplSaldoGer = "VALORSALDOGER";
constexpr const char* kOrigemDMImplSaldoGer = "ORIGEMDADO";
constexpr const char* kUsuarioDMImplSaldoGer = "CODIGOUSUARIO";
// Compared with CENTROCUSTO.TIPOCENTROCUSTO in two places, the lookup's filter and ValidarDado, so
// the centres offered and the centres accepted follow one value.
constexpr int kCentroAnaliticoImplSaldoGer = 2;
// Stored in ORIGEMDADO and also used as the column's database default, so changing the number
// would change what saved rows mean.
constexpr int kOrigemDigitadoImplSaldoGer = 2;
constexpr int kOrigemImportadoImplSaldoGer = 3;
constexpr const char* kCentroSinteticoImplSaldoGer = "São válidos apenas centros de custo do tipo analítico!";

// The five columns an accounting opening balance and its split share.
constexpr std::array<const char*, 5> kChaveSaldoImplSaldoGer{"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOMOEDA",
                                                             "TIPOLANCAMENTO", "CONTACTB"};
// The values arrive as a plain list without names, so the parameters here must stay in the order
// of kChaveSaldoImplSaldoGer. Both tables are read with this one condition and need the same five
// column names.
constexpr const char* kCondicaoSaldoImplSaldoGer =
    "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND CODIGOMOEDA = :pMoeda AND "
    "TIPOLANCAMENTO = :pTipo AND CONTACTB = :pConta";

fw::DeclaracaoTela MontarDeclaracaoDMImplSaldoGer() {
    // The key is the five columns of the accounting balance plus the cost centre, so a centre can
    // appear once in the split of a given balance.
    fw::DeclaracaoTela d{
        .tabela = "IMPLSALDOGER",
        .caption = "Saldos Gerenciais",
        .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOMOEDA;TIPOLANCAMENTO;CONTACTB;CODIGOCENTROCUSTO",
        .verificaSelecao = "CodigoEmpresa;CodigoEstab",
        .menus = {{.categoria = "20 Movimentos",
                   .caption = kCaptionDMImplSaldoGer,
                   .ordem = 70,
                   .separador = true,
                   .acaoPai = "actTVornDMImplSaldoCtb"}},
        .consulta =
            fw::ConsultaTela{
                .classe = "TVornDCImplSaldoGer",
                .menus = {fw::EntradaConsulta({.categoria = "02 Movimentos\\00 Consultas",
                                               .caption = kCaptionDMImplSaldoGer,
                                               .ordem = 70})},
                .sql = "SELECT CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
                       "CODIGOCENTROCUSTO, VALORSALDOGER, ORIGEMDADO, CODIGOUSUARIO FROM IMPLSALDOGER "
                       "/*SELECAO*/ ORDER BY CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, CONTACTB, "
                       "CODIGOCENTROCUSTO"},
    };
    d.campos.push_back({.nome = "CODIGOEMPRESA", .required = true});
    d.campos.push_back({.nome = "CODIGOESTAB", .required = true});
    d.campos.push_back({.nome = "CODIGOMOEDA", .required = true, .visible = false});
    // The list pairs a caption with the stored code, as in Normal=LN. The field is hidden here and
    // starts as LN, yet it is part of the key and of the totals condition.
    d.campos.push_back(
        {.nome = "TIPOLANCAMENTO",
         .definicao = fw::TnFieldDefinicao{.caption = "Tipo Lançamento",
                                           .hint = "Tipo do lançamento da implantação de saldo contábil",
                                           .tipo = fw::TipoCampo::String,
                                           .tamanho = 2,
                                           .required = true,
                                           .padrao = Variant("LN"),
                                           .listaValores = "Normal=LN;Societário=LS;Fiscal=LF"},
         .visible = false});
    d.campos.push_back({.nome = "CONTACTB", .required = true, .visible = false});
    d.campos.push_back({.nome = kCentroDMImplSaldoGer,
                        .required = true,
                        .escolhaConsulta = fw::CampoTela::EscolhaConsulta{
                            "TIPOCENTROCUSTO", Variant(kCentroAnaliticoImplSaldoGer)}});
    // Two decimals, entered without sign: ValidarDado refuses a value below zero, while zero
    // itself passes.
    d.campos.push_back(
        {.nome = kValorDMImplSaldoGer,
         .definicao = fw::TnFieldDefinicao{.caption = "Valor do Saldo",
                                           .hint = "Parte do saldo contábil deste centro de custo, sem sinal",
                                           .tipo = fw::TipoCampo::FMTBcd,
                                           .precisao = 18,
                                           .escala = 2,
                                           .required = true,
                                           .displayFormat = "#,##0.00"}});
    // Rows written before the column existed were typed.
    d.campos.push_back({.nome = kOrigemDMImplSaldoGer,
                        .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint,
                                                  .notNull = true,
                                                  .padrao = std::to_string(kOrigemDigitadoImplSaldoGer)},
                        .required = true,
                        .visible = false});
    // A copy of the dictionary's definition, so hiding it and making it read-only here leaves the
    // other users of that definition as they were. The value comes from PrepararRegistro, not from
    // typing or import.
    auto usuario = fw::GetDefinicao(kUsuarioDMImplSaldoGer);
    usuario.visible = false;
    usuario.readOnly = true;
    usuario.naoImportar = true;
    d.campos.push_back({.nome = kUsuarioDMImplSaldoGer, .definicao = std::move(usuario)});
    return d;
}

} // namespace

TVornDMImplSaldoGer::TVornDMImplSaldoGer(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TnDMClientDataSet(s, d) {}

void TVornDMImplSaldoGer::PrepararRegistro() {
    auto& ds = CDS();
    // The user is stamped on a new row or one with changes; validating an untouched row keeps the
    // user who last changed it.
    if (ds.State() == fw::EstadoDataSet::Insert || ds.HouveAlteracoes())
        fw::GravarAutomatico(ds.FieldByName(kUsuarioDMImplSaldoGer),
                             Variant(GetSessao().GetUsuario().codigo));
    // An import overwrites the origin with 3 whatever the row held. Outside an import just a null
    // origin is filled with 2, so an imported row corrected by hand later still says 3.
    auto& origem = ds.FieldByName(kOrigemDMImplSaldoGer);
    if (EhImportacao())
        fw::GravarAutomatico(origem, Variant(kOrigemImportadoImplSaldoGer));
    else if (origem.IsNull())
        fw::GravarAutomatico(origem, Variant(kOrigemDigitadoImplSaldoGer));
}

void TVornDMImplSaldoGer::ValidarDado() {
    // Has to run before the base validation, because ORIGEMDADO is a required field that nobody
    // types: it would still be null on a new row.
    PrepararRegistro();
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto& valor = ds.FieldByName(kValorDMImplSaldoGer);
    // A null value is left to the field's required rule. For example 0.00 is accepted and -0.01 is
    // refused with the error placed on the value field.
    if (!valor.IsNull() && valor.AsDecimal() < fw::Decimal())
        throw fw::EnField(kValorDMImplSaldoGer, std::string(msg::VornSImplSaldoCtbValorInvalido));
    // A cost centre the company does not have fails as a synthetic one does.
    const auto& centro = ds.FieldByName(kCentroDMImplSaldoGer);
    // The type is looked up by company and centre together, since the same centre code may exist
    // in several companies. With no centre filled in, the query is skipped and the null result
    // fails in the test below.
    const auto tipo =
        centro.IsNull()
            ? Variant()
            : GetSessao().SQL().PegarValorCampo("CENTROCUSTO", "TIPOCENTROCUSTO",
                                                "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCentro",
                                                {ds.FieldByName("CODIGOEMPRESA").Value(), centro.Value()});
    // The null test comes first so that AsInt is not reached without a value.
    if (tipo.IsNull() || tipo.AsInt() != kCentroAnaliticoImplSaldoGer)
        throw fw::EnField(kCentroDMImplSaldoGer, kCentroSinteticoImplSaldoGer);
}

// Both figures are read as saved, so the difference says what the stored split misses.
std::optional<TVornDMImplSaldoGer::TotaisImplSaldoGer> TVornDMImplSaldoGer::Totais() {
    // No result at all differs from default totals: CartoesCalculados shows no cards for the first
    // and three cards for the second.
    if (GetSessao().EhCloud()) return std::nullopt;
    TotaisImplSaldoGer totais;
    auto& ds = CDS();
    // An empty dataset is still read while it is being edited, because the first row of a split
    // may already carry the balance's key before it is posted.
    if (!ds.Active() || (ds.IsEmpty() && !ds.EmEdicao())) return totais;
    std::vector<Variant> chave;
    for (const char* campo : kChaveSaldoImplSaldoGer) {
        const auto valor = ds.FieldByName(campo).Value();
        // With part of the key missing there is no balance to look for, so the default totals go
        // back before any query is made.
        if (valor.IsNull()) return totais;
        chave.push_back(valor);
    }
    auto& sql = GetSessao().SQL();
    const auto contabil =
        sql.PegarValorCampo("IMPLSALDOCTB", "VALORSALDO", kCondicaoSaldoImplSaldoGer, chave);
    // The sum covers the saved rows of all centres under the key, and COALESCE gives 0 when none
    // are saved.
    const auto gerencial = sql.PegarValorCampo("IMPLSALDOGER", "COALESCE(SUM(VALORSALDOGER), 0)",
                                               kCondicaoSaldoImplSaldoGer, chave);
    totais.contabil = contabil.IsNull() ? fw::Decimal() : contabil.AsDecimal();
    totais.gerencial = gerencial.IsNull() ? fw::Decimal() : gerencial.AsDecimal();
    // With an accounting balance of 1000.00 and saved shares of 600.00 and 300.00, the difference
    // is 100.00; a split above the balance gives a negative one.
    totais.diferenca = totais.contabil - totais.gerencial;
    return totais;
}

std::vector<fw::CartaoCalculado> TVornDMImplSaldoGer::CartoesCalculados(std::string_view) const {
    // The interface method is const while Totais is not, hence the cast. Each call queries the
    // database again, as nothing is cached.
    const auto totais = const_cast<TVornDMImplSaldoGer*>(this)->Totais();
    if (!totais) return {};
    const auto texto = [](const fw::Decimal& valor) { return valor.Rescale(2).ToString(); };
    // The colour is decided on the decimal difference, not on its text: exactly zero gives black,
    // and a shortfall or an excess gives red.
    return {{.nome = "pTotalSaldoCTB", .titulo = "Saldo Contabil", .valor = texto(totais->contabil)},
            {.nome = "pTotalSaldoGER", .titulo = "Saldo Gerencial", .valor = texto(totais->gerencial)},
            {.nome = "pTotalDiferenca",
             .titulo = "Diferença",
             .valor = texto(totais->diferenca),
             .cor = totais->diferenca == fw::Decimal() ? "black" : "red"}};
}

// The declaration is built while static objects are initialised, so the field dictionary read by
// GetDefinicao has to be usable at that point.
static const fw::RegistrarCadastro<TVornDMImplSaldoGer> regDMImplSaldoGer{kClasseDMImplSaldoGer,
                                                                          MontarDeclaracaoDMImplSaldoGer()};

} // namespace vorn
