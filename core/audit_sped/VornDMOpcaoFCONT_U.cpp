/*
 * Builds the entry screen for the FCONT option of a company and keeps the rules its rows must
 * meet. The field list is assembled once, when the static declaration is initialised, and the
 * registration at the end ties it to the data module. Typing the option date on a new row fills
 * the period and taxation fields. On saving, ValidarDado asks the SPED and FCONT utilities whether
 * the option may exist, and SincroCopiarDados counts the year's rows again in the database. Saves
 * and deletions then report the company to TnUtilFCONT, so that what it holds does not outlive the
 * change.
 */
#include "core/audit_sped/VornDMOpcaoFCONT_U.h"

#include "framework/accounting/TnUtilFCONT.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kCaptionOpcaoFCONT = "Optante pelo FCONT";
// The 2 is the value behind "Trimestral" in the list of PERIODOFCONT; if that list changes, this
// rule must change with it, or quarters 2 to 4 stay closed.
constexpr const char* kTrimestralOpcaoFCONT = "IGUAL(PERIODOFCONT, 2)";

// The list is written as caption=value pairs separated by semicolons, and the value is what the
// column stores. A field is required unless the caller says otherwise.
fw::TnFieldDefinicao InteiroOpcaoFCONT(std::string caption, std::string lista, bool requerido = true,
                                       std::string hint = {}) {
    return {.caption = std::move(caption),
            .hint = std::move(hint),
            .tipo = fw::TipoCampo::Smallint,
            .tamanho = 2,
            .required = requerido,
            .listaValores = std::move(lista)};
}

// An annual FCONT uses the columns of the first quarter, so that group names both uses; quarter 3
// gives "Saldo 3º Trimestre".
std::string GrupoTrimestreOpcaoFCONT(int trimestre) {
    return trimestre == 1 ? "Saldo 1º Trimestre/Anual" : fmt::format("Saldo {}º Trimestre", trimestre);
}

// The four columns of a quarter: opening balance, balance type, arbitrated profit and taxation form; the
// quarters after the first only for a quarterly FCONT.
void CamposTrimestreOpcaoFCONT(std::vector<fw::CampoTela>& campos, int trimestre) {
    const auto grupo = GrupoTrimestreOpcaoFCONT(trimestre);
    // The first quarter gets an empty rule and so stays open for both periods; the others open
    // when PERIODOFCONT is 2.
    const fw::RegrasCampo regras =
        trimestre == 1 ? fw::RegrasCampo{} : fw::RegrasCampo{.habilitado = kTrimestralOpcaoFCONT};
    // The balance is required in the first quarter alone, the one an annual FCONT also has. The
    // default is zero, not null.
    auto saldo = fw::TnFieldDefinicao{.caption = "Valor",
                                      .tipo = fw::TipoCampo::FMTBcd,
                                      .precisao = 18,
                                      .escala = 2,
                                      .required = trimestre == 1,
                                      .padrao = fw::Variant(fw::Decimal()),
                                      .displayFormat = "#,##0.00"};
    saldo.captionGrupo = grupo;
    saldo.regras = regras;
    // The sign of the balance is chosen here, apart from the amount: 1 for a profit, -1 for a
    // loss.
    auto tipo = InteiroOpcaoFCONT("Tipo Saldo", "Lucro=1;Prejuízo=-1", trimestre == 1);
    tipo.padrao = fw::Variant(1);
    tipo.captionGrupo = grupo;
    tipo.regras = regras;
    // This field and the taxation form below are required in all four quarters, even where an
    // annual FCONT keeps them disabled. They have no default here; the 0 they need comes from
    // PreencherPadroesData once the date is typed.
    auto lucro =
        InteiroOpcaoFCONT(fmt::format("Lucro Arbitrado {}º Trimestre", trimestre),
                          "Trimestre sem Lucro Arbitrado=0;Trimestre com Lucro Arbitrado=1", true,
                          fmt::format("Informe o tipo de Lucro Arbitrado do {}º trimestre.", trimestre));
    lucro.captionGrupo = grupo;
    lucro.regras = regras;
    auto forma =
        InteiroOpcaoFCONT(trimestre == 2 ? std::string("Forma Tributação")
                                         : fmt::format("Forma Tributação {}º Trimestre", trimestre),
                          "Fora do Período da Escrituração=0;Real=1;Arbitrado=2;Presumido (Somente "
                          "Trimestral)=3;Inativo (Somente Trimestral)=4",
                          true, fmt::format("Informe a forma de tributação do {}º trimestre.", trimestre));
    forma.captionGrupo = grupo;
    forma.regras = regras;
    // The column names end in the quarter number, as in SALDOINICIALT2 and FORMATRIBUTTRIM2.
    // PreencherPadroesData builds the same names by hand, so a renamed column must change in both
    // places.
    campos.push_back(fw::CampoDefinido(fmt::format("SALDOINICIALT{}", trimestre), saldo));
    campos.push_back(fw::CampoDefinido(fmt::format("TIPOSALDOT{}", trimestre), tipo));
    campos.push_back(fw::CampoDefinido(fmt::format("LUCROARBITTRIM{}", trimestre), lucro));
    campos.push_back(fw::CampoDefinido(fmt::format("FORMATRIBUTTRIM{}", trimestre), forma));
}

std::vector<fw::CampoTela> CamposOpcaoFCONT() {
    std::vector<fw::CampoTela> campos{
        {.nome = "CODIGOEMPRESA", .required = true, .visible = false},
        fw::CampoDefinido("DATAOPCAO",
                          {.caption = "Data Opção", .tipo = fw::TipoCampo::Date, .required = true}),
        fw::CampoDefinido("CONTADORRESPFCONT", {.caption = "Contador Responsável",
                                                .tipo = fw::TipoCampo::Smallint,
                                                .tamanho = 4,
                                                .required = true}),
        fw::CampoDefinido("SOCIORESPFCONT", {.caption = "Sócio Responsável",
                                             .tipo = fw::TipoCampo::Smallint,
                                             .tamanho = 4,
                                             .required = true}),
        fw::CampoDefinido("PERIODOFCONT", InteiroOpcaoFCONT("Período do FCONT", "Anual=1;Trimestral=2")),
        fw::CampoDefinido(
            "FORMATRIBUTACAO",
            InteiroOpcaoFCONT("Forma de Tributação",
                              "Real=1;Real Arbitrado=2;Real Presumido (Trimestral)=3;Real Presumido "
                              "Arbitrado (Trimestral)=4",
                              true, "Escolha a Forma de Tributação")),
    };
    // Adds sixteen fields, four for each quarter, between the taxation form and the period dates.
    for (int trimestre = 1; trimestre <= 4; ++trimestre)
        CamposTrimestreOpcaoFCONT(campos, trimestre);
    campos.push_back(fw::CampoDefinido(
        "DATAINICIAL", {.caption = "Data Inicial", .tipo = fw::TipoCampo::Date, .required = true}));
    campos.push_back(fw::CampoDefinido(
        "DATAFINAL", {.caption = "Data Final", .tipo = fw::TipoCampo::Date, .required = true}));
    campos.push_back(fw::CampoDefinido(
        "INDSITESPECIAL",
        InteiroOpcaoFCONT("Situação Especial", "Cisão=1;Fusão=2;Incorporação=3;Extinção=4;Nenhuma=5", true,
                          "Informe o indicador de situação especial")));
    campos.push_back(fw::CampoDefinido(
        "INDINICIOPERIODO",
        InteiroOpcaoFCONT(
            "Indicador Início de Período",
            "Início no Primeiro Dia do Ano=0;Abertura=1;Resultante de Cisão/Fusão ou Remanescente de "
            "Cisão ou Realizou Incorporação=2;Início da Obrigatoriedade da Entrega da FCONT no Curso "
            "do Ano-Calendário=3",
            true, "Informe o indicador do início do período")));
    auto entidade = InteiroOpcaoFCONT("Entidade Responsável pelo Plano Referencial",
                                      "Secretaria da Receita Federal=10;Banco Central do Brasil (COSIF)=20");
    entidade.padrao = fw::Variant(10);
    campos.push_back(fw::CampoDefinido("PLANOREFER", entidade));
    campos.push_back({.nome = "CODIGOPLANOREFER",
                      .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                      .caption = "Plano Referencial COSIF / RFB",
                      .required = true});
    campos.push_back(
        fw::CampoDefinido("UTILIZACENTCUSTO", fw::DefinicaoSimNao("Utiliza Centro de Custo", "0")));
    campos.push_back(fw::CampoDefinido("DATAHORAGER", {.caption = "Data e Hora da Geração",
                                                       .hint = "Data e Hora que foi efetuado a geração",
                                                       .tipo = fw::TipoCampo::DateTime,
                                                       .readOnly = true}));
    // This is a local copy of the common definition, so the new caption and the read-only mark
    // hold for this screen alone.
    auto usuario = fw::GetDefinicao("CODIGOUSUARIO");
    usuario.caption = "Usuário que Gerou";
    usuario.readOnly = true;
    campos.push_back(fw::CampoDefinido("CODIGOUSUARIO", usuario));
    return campos;
}

// The key is company and date, so the table itself accepts two options of one year on different
// days; the limit of one a year rests on ValidarDado and SincroCopiarDados. This constant must
// stay above the registration that uses it, since statics of one source file are initialised in
// the order they are written.
const fw::DeclaracaoTela kDeclOpcaoFCONT{
    .tabela = "OPCAOFCONT",
    .caption = kCaptionOpcaoFCONT,
    .chave = "CODIGOEMPRESA;DATAOPCAO",
    .campos = CamposOpcaoFCONT(),
    .verificaSelecao = "CODIGOEMPRESA",
    .ordem = "CODIGOEMPRESA;DATAOPCAO",
    .menus = {{.categoria = "40 Utilitários\\170 FCONT",
               .caption = kCaptionOpcaoFCONT,
               .ordem = 10,
               .criarHTTP = false}},
};

// Shared by the check before the save and the one inside it, so that the user reads the same text
// from both.
std::string MensagemAnoOpcaoFCONT(fw::Data data) {
    return fmt::format("A empresa já possui uma opção no ano de {:04}", data.Ano());
}

} // namespace

void TVornDMOpcaoFCONT::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& data = CDS().FieldByName("DATAOPCAO");
    // Setting a null handler hands back the one already installed. The new handler runs that one
    // first and then fills the defaults; replacing it outright would lose what it did.
    auto anterior = data.SetOnChange(nullptr);
    data.SetOnChange([this, anterior = std::move(anterior)](fw::TnField& f) {
        if (anterior) anterior(f);
        PreencherPadroesData();
    });
}

// Only a date really typed on a new option fills the defaults: a saved option's date is its key and does
// not change, so editing a saved option resets nothing.
void TVornDMOpcaoFCONT::PreencherPadroesData() {
    auto& ds = CDS();
    if (ds.State() != fw::EstadoDataSet::Insert) return;
    const auto& campo = ds.FieldByName("DATAOPCAO");
    if (campo.IsNull()) return;
    const auto data = campo.AsData();
    // Writes only into a field that is still null, so a period or balance the user has already
    // entered is kept.
    const auto preencherVazio = [&](const std::string& nome, const fw::Variant& valor) {
        auto& f = ds.FieldByName(nome);
        if (f.IsNull()) fw::GravarAutomatico(f, valor);
    };
    // A date of 15/03/2013 gives the period 01/01/2013 to 31/12/2013.
    preencherVazio("DATAINICIAL", fw::Variant(fw::Data(data.Ano(), 1, 1)));
    preencherVazio("DATAFINAL", fw::Variant(fw::Data(data.Ano(), 12, 31)));
    for (int trimestre = 1; trimestre <= 4; ++trimestre) {
        preencherVazio(fmt::format("SALDOINICIALT{}", trimestre), fw::Variant(fw::Decimal()));
        // Unlike the balances, these two are overwritten at each change of the date: 0 puts the
        // quarter outside the bookkeeping period and without arbitrated profit.
        fw::GravarAutomatico(ds.FieldByName(fmt::format("FORMATRIBUTTRIM{}", trimestre)), fw::Variant(0));
        fw::GravarAutomatico(ds.FieldByName(fmt::format("LUCROARBITTRIM{}", trimestre)), fw::Variant(0));
    }
    // 1 is "Real" in the list of this field.
    fw::GravarAutomatico(ds.FieldByName("FORMATRIBUTACAO"), fw::Variant(1));
}

void TVornDMOpcaoFCONT::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto& empresa = ds.FieldByName("CODIGOEMPRESA");
    const auto& data = ds.FieldByName("DATAOPCAO");
    if (empresa.IsNull() || data.IsNull()) return;
    auto& sped = fw::ControleSPEDContabil(GetSessao());
    // The company and the date are state of the control, so both must be set before it is asked
    // about the option.
    sped.SetCodigoEmpresa(empresa.AsInteger());
    sped.SetDataFinal(data.AsData());
    if (!sped.GetEhOpSPEDCtb())
        throw fw::ENError("Não é possível criar a opção pois a empresa não possui opção do SPED Contábil");
    auto& fcont = fw::UtilFCONT(GetSessao());
    fcont.LimparOlds();
    fcont.SetCodigoEmpresa(empresa.AsInteger());
    // Asked for a new row only: a saved option already lies in its own year and could be found as
    // its own duplicate.
    if (ds.State() == fw::EstadoDataSet::Insert && fcont.ProcurarOpcao(data.AsData()))
        throw fw::EnField("DATAOPCAO", MensagemAnoOpcaoFCONT(data.AsData()));
}

// Checked again inside the save, so that two sessions saving options of one year do not both keep theirs.
void TVornDMOpcaoFCONT::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", false);
    const auto data = Provider().PegarValorDelta(alteracao, "DATAOPCAO", false);
    if (empresa.IsNull() || data.IsNull()) return;
    // Stands before the test of the change type, so that an edited option is reported as well as a
    // new one.
    fw::TnUtilFCONT::NotificarAlteracao(empresa.AsInt());
    if (alteracao.tipo != fw::Alteracao::Tipo::Inserido) return;
    const auto ano = data.AsData().Ano();
    // Counts the company's options from 1 January to 31 December of the new option's year.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT COUNT(*) FROM OPCAOFCONT WHERE CODIGOEMPRESA = :pEmpresa AND DATAOPCAO BETWEEN :pInicio AND "
        ":pFim",
        {empresa, fw::Variant(fw::Data(ano, 1, 1)), fw::Variant(fw::Data(ano, 12, 31))});
    // The new row is itself among those counted, so 1 is the normal result and 2 means the year
    // already had an option.
    if (rs->Valor(0, 0).AsInt64() > 1) throw fw::EnField("DATAOPCAO", MensagemAnoOpcaoFCONT(data.AsData()));
}

void TVornDMOpcaoFCONT::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", true);
    // A deletion cannot add a second option to a year, so it needs the notice but no count.
    if (!empresa.IsNull()) fw::TnUtilFCONT::NotificarAlteracao(empresa.AsInt());
}

static const fw::RegistrarCadastro<TVornDMOpcaoFCONT> regDMOpcaoFCONT{"TVornDMOpcaoFCONT", kDeclOpcaoFCONT};

} // namespace vorn
