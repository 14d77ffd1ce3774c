/*
 * Builds the entry screen for the SPED option of one establishment and enforces its rules on
 * saving. A table of five book forms feeds the check list, the book fields, their enabling rules
 * and the error texts, so these stay in step. A new row first receives its key from the framework
 * and then defaults looked up in the ECF, reference-plan and general configuration tables.
 * ValidarDado checks establishment, period, reference plan and books in turn, and the first
 * failure stops the save with an error naming its field. Saves and deletions end by reporting the
 * company to TnUtilSPEDContabil.
 */
#include "core/audit_sped/VornDMOpcaoSpedCtbDet_U.h"

#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <set>

namespace vorn {
namespace {

constexpr const char* kCaptionOpcaoSpedCtbDet = "Optante pelo SPED Detalhe";

// One book form: its letter, the caption of its check-list item and the columns of its book.
struct LivroOpcaoSpedCtbDet {
    // The letter is what FORMAESCRITURACAO stores for the form. The caption serves as check-list
    // item, as group title of the book's two fields and in the message about exclusive forms.
    char letra;
    const char* caption;
    const char* numero;
    const char* natureza;
};

// The order matters: the check list reads the entries by index, the last one is the fallback of
// LivroDaFormaOpcaoSpedCtbDet, and the flags of FormasEscrituracaoHabilitadas follow the same
// sequence G, R, A, B, S. A new form has to be added in all of these places.
constexpr std::array<LivroOpcaoSpedCtbDet, 5> kLivrosOpcaoSpedCtbDet{{
    {'G', "Livro Diário (Completo sem Escrituração Auxiliar)", "NUMORDESCRITDIAGER", "NATURESCRITDIAGER"},
    {'R', "Livro Diário com Escrituração Resumida (com Escrituração Auxiliar)", "NUMORDESCRITDIARES",
     "NATURESCRITDIARES"},
    {'A', "Livro Diário Auxiliar ao Diário com Escrituração Resumida", "NUMORDESCRITDIAAUX",
     "NATURESCRITDIAAUX"},
    {'B', "Livro Balancetes Diários e Balanços", "NUMORDESCRITBALDIA", "NATURESCRITBALDIA"},
    {'S', "Escrituração SCP Mantida pelo Sócio Ostensivo", "NUMORDESCRITSCP", "NATURESCRITSCP"},
}};

const LivroOpcaoSpedCtbDet& LivroDaFormaOpcaoSpedCtbDet(char letra) {
    for (const auto& livro : kLivrosOpcaoSpedCtbDet)
        if (livro.letra == letra) return livro;
    // Any other letter stands for the SCP book.
    return kLivrosOpcaoSpedCtbDet[4];
}

// Entities 10 and 20 remain in the list for options dated before 2014; ValidarDado refuses them
// from 01/01/2014 on.
constexpr const char* kListaEntidadesOpcaoSpedCtbDet =
    "PJ em Geral=1;PJ em Geral – Lucro Presumido=2;Financeiras=3;Seguradoras=4;Imunes e Isentas em Geral=5;"
    "Financeiras – Imunes e Isentas=6;Seguradoras – Imunes e Isentas=7;Entidades Fechadas de Previdência "
    "Complementar=8;Partidos Políticos=9;Secretaria da Receita Federal=10;Banco Central do Brasil (COSIF)=20";

// The layout version of the ECD by the year the generation starts.
std::string RegraLeiauteOpcaoSpedCtbDet() {
    // The innermost answer, reached when the start date falls in none of the ranges wrapped around
    // it, as with a date in 2012.
    std::string regra = "\"Leiaute Versão 1.00\"";
    // Each pass wraps the rule so far in one more IF, so 2019 ends up innermost and 2013 outermost
    // of the seven. The version is the year less 2011: 2013 gives 2.00, 2015 gives 4.00 and 2019
    // gives 8.00. The ranges do not overlap, so the nesting order does not change the answer.
    for (int ano = 2019; ano >= 2013; --ano)
        regra =
            fmt::format("IF(ENTRE(DATAINIGER, \"01/01/{0}\", \"31/12/{0}\"), \"Leiaute Versão {1}.00\", {2})",
                        ano, ano - 2011, regra);
    // The last range is open towards the future, so all years from 2020 on show version 9.00 until
    // a new range is added here.
    return "IF(ENTRE(DATAINIGER, \"01/01/2020\", \"31/12/9999\"), \"Leiaute Versão 9.00\", " + regra + ")";
}

fw::TnFieldDefinicao EstabOpcaoSpedCtbDet() {
    // Works on a copy of the common establishment definition; the layout version is shown as
    // information on this field, though it is computed from DATAINIGER.
    auto estab = fw::GetDefinicao("CODIGOESTAB");
    estab.required = true;
    estab.regras.informacao = RegraLeiauteOpcaoSpedCtbDet();
    return estab;
}

fw::TnFieldDefinicao SimNaoOpcaoSpedCtbDet(std::string caption, std::string padrao = "0") {
    return fw::DefinicaoSimNao(std::move(caption), std::move(padrao));
}

// A yes/no whose value the rules decide; no default of its own.
fw::TnFieldDefinicao SimNaoRegrasOpcaoSpedCtbDet(std::string caption, fw::RegrasCampo regras) {
    auto def = fw::DefinicaoSimNao(std::move(caption), "0");
    // Leaves the decision to the rules: the field is mandatory only where they carry a "requerido"
    // condition, which the two legal-responsible fields do not.
    def.required = false;
    def.regras = std::move(regras);
    return def;
}

fw::TnFieldDefinicao InteiroOpcaoSpedCtbDet(std::string caption, int tamanho, std::string lista = {}) {
    return {.caption = std::move(caption),
            .tipo = tamanho > 4 ? fw::TipoCampo::Integer : fw::TipoCampo::Smallint,
            .tamanho = tamanho,
            .listaValores = std::move(lista)};
}

std::vector<fw::CampoTela> CamposLivrosOpcaoSpedCtbDet() {
    std::vector<fw::CampoTela> campos;
    for (const auto& livro : kLivrosOpcaoSpedCtbDet) {
        // One condition both opens the two fields of a book and makes them mandatory; for the
        // first book it reads CONTAINS(FORMAESCRITURACAO, "G"). ValidarLivro asks for the same two
        // values again on saving.
        const auto condicao = fmt::format("CONTAINS(FORMAESCRITURACAO, \"{}\")", livro.letra);
        campos.push_back(
            fw::CampoDefinido(livro.numero, {.caption = "Número de Ordem do Livro",
                                             .tipo = fw::TipoCampo::Integer,
                                             .tamanho = 9,
                                             .captionGrupo = livro.caption,
                                             .regras = {.habilitado = condicao, .requerido = condicao}}));
        campos.push_back(
            fw::CampoDefinido(livro.natureza, {.caption = "Natureza do Livro",
                                               .tipo = fw::TipoCampo::String,
                                               .tamanho = 100,
                                               .captionGrupo = livro.caption,
                                               .regras = {.habilitado = condicao, .requerido = condicao}}));
    }
    return campos;
}

std::vector<fw::CampoTela> CamposOpcaoSpedCtbDet() {
    // FORMAESCRITURACAO holds the checked letters separated by semicolons; all five, "G;R;A;B;S",
    // take 9 of its 12 characters. CONTADORRESPLEGAL and SOCIORESPLEGAL exclude each other: each
    // is open only while the other is "0", and only for options dated from 01/01/2015, so marking
    // the accountant as legal responsible closes the partner's field.
    std::vector<fw::CampoTela> campos{
        {.nome = "CODIGOEMPRESA", .required = true, .visible = false},
        fw::CampoDefinido(
            "DATAOPCAO",
            {.caption = "Data Opção", .tipo = fw::TipoCampo::Date, .required = true, .visible = false}),
        fw::CampoDefinido("CODIGOESTAB", EstabOpcaoSpedCtbDet()),
        fw::CampoDefinido("TIPOESCRITURACAO", {.caption = "Tipo da Escrituração",
                                               .tipo = fw::TipoCampo::Smallint,
                                               .tamanho = 1,
                                               .required = true,
                                               .listaValores = "Centralizada=1;Descentralizada=2",
                                               .visible = false}),
        fw::CampoDefinido("FORMAESCRITURACAO",
                          {.caption = "Forma de Escrituração",
                           .tipo = fw::TipoCampo::String,
                           .tamanho = 12,
                           .required = true,
                           .listaValores = fmt::format(
                               "{}=G;{}=R;{}=A;{}=B;{}=S", kLivrosOpcaoSpedCtbDet[0].caption,
                               kLivrosOpcaoSpedCtbDet[1].caption, kLivrosOpcaoSpedCtbDet[2].caption,
                               kLivrosOpcaoSpedCtbDet[3].caption, kLivrosOpcaoSpedCtbDet[4].caption),
                           .checkList = true}),
        fw::CampoDefinido(
            "DATAINIGER",
            {.caption = "Data Inicial para Geração", .tipo = fw::TipoCampo::Date, .required = true}),
        fw::CampoDefinido(
            "DATAFIMGER",
            {.caption = "Data Final para Geração", .tipo = fw::TipoCampo::Date, .required = true}),
        fw::CampoDefinido("PERIODODEMONSTR",
                          {.caption = "Período das Demonstrações",
                           .tipo = fw::TipoCampo::Smallint,
                           .tamanho = 1,
                           .required = true,
                           .padrao = fw::Variant(1),
                           .listaValores = "A Cada Zeramento=1;Anual=2;A Cada Zeramento e Anual=3",
                           .naoImportar = true}),
        fw::CampoDefinido("FORMAGERACAODRE", {.caption = "Gerar Nível DRE por",
                                              .tipo = fw::TipoCampo::Smallint,
                                              .tamanho = 1,
                                              .required = true,
                                              .listaValores = "Detalhe=1;Classificação=2"}),
        fw::CampoDefinido("UTILIZACADPARTICIP", SimNaoOpcaoSpedCtbDet("Utiliza Cadastro de Participantes")),
        fw::CampoDefinido("UTILIZAREGDUPLIC",
                          SimNaoRegrasOpcaoSpedCtbDet(
                              "Utiliza Registro de Duplicatas",
                              {.habilitado = "CONTAINS(FORMAESCRITURACAO, \"R\")",
                               .requerido = "CONTAINS(FORMAESCRITURACAO, \"R\")",
                               .valorForcado = "IF(IGUAL(FORMAESCRITURACAO, \"R\"), \"\", \"0\")"})),
        fw::CampoDefinido("UTILIZACENTCUSTO", SimNaoOpcaoSpedCtbDet("Utiliza Centro de Custo")),
        fw::CampoDefinido("HOUVEMUDANCAPLANOCONTA",
                          SimNaoOpcaoSpedCtbDet("Houve Mudança de Plano de Contas (I157)")),
        fw::CampoDefinido("HOUVEMUDANCASOCSIMPLES",
                          SimNaoOpcaoSpedCtbDet("Houve Mudança de Sociedade Simples")),
        fw::CampoDefinido("UTILIZARELPLANOREF",
                          SimNaoOpcaoSpedCtbDet("Utiliza Relacionamento Plano Referencial", "1")),
        fw::CampoDefinido("ENTMANUPLANOREF",
                          {.caption = "Entidade Responsável pela Manutenção do Plano Referencial",
                           .tipo = fw::TipoCampo::Smallint,
                           .tamanho = 2,
                           .listaValores = kListaEntidadesOpcaoSpedCtbDet,
                           .regras = {.habilitado = "IGUAL(UTILIZARELPLANOREF, \"1\")",
                                      .requerido = "IGUAL(UTILIZARELPLANOREF, \"1\")"}}),
        {.nome = "CODIGOPLANOREFER",
         .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
         .caption = "Plano Referencial RFB / COSIF"},
        fw::CampoDefinido("CONTADORRESPSPED", {.caption = "Contador Responsável",
                                               .tipo = fw::TipoCampo::Smallint,
                                               .tamanho = 4,
                                               .required = true}),
        fw::CampoDefinido(
            "CONTADORRESPLEGAL",
            SimNaoRegrasOpcaoSpedCtbDet(
                "Responsável Legal",
                {.habilitado = "AND(MAIORIGUAL(DATAOPCAO, \"01/01/2015\"), IGUAL(SOCIORESPLEGAL, \"0\"))"})),
        fw::CampoDefinido("SOCIORESPSPED", InteiroOpcaoSpedCtbDet("Sócio Responsável", 4)),
        fw::CampoDefinido(
            "SOCIORESPLEGAL",
            SimNaoRegrasOpcaoSpedCtbDet(
                "Responsável Legal",
                {.habilitado =
                     "AND(MAIORIGUAL(DATAOPCAO, \"01/01/2015\"), IGUAL(CONTADORRESPLEGAL, \"0\"))"})),
        fw::CampoDefinido("CONTADORRESPSUBSTECD",
                          InteiroOpcaoSpedCtbDet("Contador Responsável pela Substituição da ECD", 4)),
        fw::CampoDefinido("LISTARELATORIOGER",
                          {.caption = "Outras Informações", .tipo = fw::TipoCampo::String, .tamanho = 3000}),
    };
    // Adds the ten book fields, a number and a nature for each form, in the order of the book
    // table.
    for (auto& campo : CamposLivrosOpcaoSpedCtbDet())
        campos.push_back(std::move(campo));
    // The field is hidden, so a new row takes the "1" without the user seeing it.
    auto bloquear = SimNaoOpcaoSpedCtbDet("Bloquear Lançamentos", "1");
    bloquear.visible = false;
    campos.push_back(fw::CampoDefinido("BLOQUEARLCTO", bloquear));
    campos.push_back(fw::CampoDefinido("DATAHORAGER", {.caption = "Data e Hora da Geração",
                                                       .tipo = fw::TipoCampo::DateTime,
                                                       .readOnly = true,
                                                       .captionGrupo = "Demais Informações"}));
    // A copy of the common definition, changed for this screen alone.
    auto usuario = fw::GetDefinicao("CODIGOUSUARIO");
    usuario.caption = "Usuário que Gerou";
    usuario.readOnly = true;
    usuario.captionGrupo = "Demais Informações";
    campos.push_back(fw::CampoDefinido("CODIGOUSUARIO", usuario));
    return campos;
}

// The bookkeeping type is part of the key, so one establishment can have a centralized and a
// decentralized row for the same date. The screen makes no menu entry of its own and hangs under
// the action of the option screen. The constant must stay above the registration at the end, which
// reads it while statics are being initialised.
const fw::DeclaracaoTela kDeclOpcaoSpedCtbDet{
    .tabela = "OPCAOSPEDCTBDET",
    .caption = kCaptionOpcaoSpedCtbDet,
    .chave = "CODIGOEMPRESA;DATAOPCAO;TIPOESCRITURACAO;CODIGOESTAB",
    .campos = CamposOpcaoSpedCtbDet(),
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;DATAOPCAO;TIPOESCRITURACAO;CODIGOESTAB",
    .menus = {{.categoria = "10 Configurações",
               .caption = kCaptionOpcaoSpedCtbDet,
               .ordem = 3,
               .criarMenu = false,
               .acaoPai = "actTVornDMOpcaoSpedCtb"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOpcaoSpedCtbDet",
                                 .menus = {fw::EntradaConsulta({.categoria = "10 Configurações\\00 Consultas",
                                                                .caption = kCaptionOpcaoSpedCtbDet,
                                                                .ordem = 3})},
                                 .indices = {{.nome = "Optante Detalhe",
                                              .campos = "CODIGOEMPRESA;DATAOPCAO;CODIGOESTAB"}},
                                 .camposChave = "CODIGOEMPRESA;DATAOPCAO;CODIGOESTAB"},
};

// Reduces the stored check list to its bare letters, "R; B" to "RB", so that the length of the
// result is the number of forms chosen. A null field gives an empty string.
std::string LetrasFormaOpcaoSpedCtbDet(const fw::TnField& campo) {
    std::string letras;
    if (campo.IsNull()) return letras;
    for (const char c : campo.AsString())
        if (c != ';' && c != ' ') letras += c;
    return letras;
}

} // namespace

// Tells which items of the check list may still be marked, in the order G, R, A, B, S. With
// nothing marked, or only A, all five stay open; G and S leave only themselves, B leaves only B,
// and R leaves R and B. Each recognised letter replaces the whole answer, so the last one in the
// text decides.
std::array<bool, 5> FormasEscrituracaoHabilitadas(std::string_view marcadas) {
    std::array<bool, 5> habilitadas{true, true, true, true, true};
    for (const auto& letra : fw::StrToStrArray(marcadas, ";")) {
        const auto texto = fw::Trim(letra);
        if (texto == "G") habilitadas = {true, false, false, false, false};
        if (texto == "R") habilitadas = {false, true, false, true, false};
        if (texto == "B") habilitadas = {false, false, false, true, false};
        if (texto == "S") habilitadas = {false, false, false, false, true};
    }
    return habilitadas;
}

// Maps a taxation form of the ECF option to a value in the list of ENTMANUPLANOREF: 1 to "1", 5 to
// "2", 8 and 9 to "5". An empty result means no entity is proposed. CarregarEntidadePlanoRefer
// converts any other result with std::stoi, so a new case must return digits.
std::string EntidadePorFormaTributacao(int forma) {
    switch (forma) {
    case 1:
        return "1";
    case 5:
        return "2";
    case 8:
    case 9:
        return "5";
    default:
        return {};
    }
}

void TVornDMOpcaoSpedCtbDet::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& cds = CDS();
    // After the framework's own handler, which copies the option's key into the row.
    auto anterior = cds.SetEvento(fw::Evento::AfterInsert, nullptr);
    // The defaults look up other tables by the row's company and date. If they ran before the
    // earlier handler, those columns would still be empty and the lookups would find nothing of
    // use.
    cds.SetEvento(fw::Evento::AfterInsert, [this, anterior = std::move(anterior)](fw::TnClientDataSet& d) {
        if (anterior) anterior(d);
        PreencherPadroes();
    });
}

void TVornDMOpcaoSpedCtbDet::PreencherPadroes() {
    // The four loaders read only the row's key and the session, never a value another of them
    // wrote, so their order among themselves does not affect the results.
    CarregarUtilizaCentroCusto();
    CarregarEntidadePlanoRefer();
    auto& cds = CDS();
    fw::GravarAutomatico(cds.FieldByName("HOUVEMUDANCAPLANOCONTA"), fw::Variant("0"));
    fw::GravarAutomatico(cds.FieldByName("HOUVEMUDANCASOCSIMPLES"), fw::Variant("0"));
    CarregarPlanoReferencial();
    CarregarContadorResponsavel();
    // 1 is "Detalhe" in the list of this field.
    fw::GravarAutomatico(cds.FieldByName("FORMAGERACAODRE"), fw::Variant(1));
}

void TVornDMOpcaoSpedCtbDet::CarregarUtilizaCentroCusto() {
    auto& cds = CDS();
    const auto& data = cds.FieldByName("DATAOPCAO");
    fw::Variant valor;
    if (!data.IsNull()) {
        const int ano = data.AsData().Ano();
        // Takes the ECF configuration dated anywhere in the option's calendar year: an option of
        // 31/12/2014 looks from 01/01/2014 to 31/12/2014.
        valor = GetSessao().SQL().PegarValorCampo(
            "ECFCONFIGURACAO", "UTILIZACENTCUSTO",
            "CODIGOEMPRESA = :pEmpresa AND DATACONFIGURACAO BETWEEN :pInicio AND :pFim",
            {cds.FieldByName("CODIGOEMPRESA").Value(), fw::Variant(fw::Data(ano, 1, 1)),
             fw::Variant(fw::Data(ano, 12, 31))});
    }
    // Without an option date, or without a configuration that answers, the row says no cost
    // centres.
    fw::GravarAutomatico(cds.FieldByName("UTILIZACENTCUSTO"), valor.IsNull() ? fw::Variant("0") : valor);
}

// The body follows the taxation form of the latest ECF option of the company and the session's
// establishment; a form that names none leaves the choice to the user.
void TVornDMOpcaoSpedCtbDet::CarregarEntidadePlanoRefer() {
    auto& cds = CDS();
    // The external variable wins; the establishment selected in the session is asked only when the
    // variable gives 0. If neither gives one, the query runs with establishment 0.
    auto estab = fw::InteiroOuZero(fw::ExternalVar("gCodigoEstab"));
    if (estab == 0) {
        const auto selecionada = GetSessao().Selecao().GetParam("CodigoEstab");
        if (!selecionada.IsNull()) estab = fw::InteiroOuZero(selecionada.AsString());
    }
    // The inner query repeats the company and the establishment so that the latest date is that of
    // the same establishment. Each named parameter appears twice in the text but is passed once.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT O.FORMATRIBUTLUCRO FROM OPCAOECF O WHERE O.CODIGOEMPRESA = :pEmpresa AND O.CODIGOESTAB = "
        ":pEstab "
        "AND O.DATAECF = (SELECT MAX(M.DATAECF) FROM OPCAOECF M WHERE M.CODIGOEMPRESA = :pEmpresa AND "
        "M.CODIGOESTAB = :pEstab)",
        {cds.FieldByName("CODIGOEMPRESA").Value(), fw::Variant(static_cast<int>(estab))});
    // No ECF option, or one without a taxation form, counts as form 1 and so proposes entity 1,
    // "PJ em Geral".
    const int forma = rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() ? 1 : rs->Valor(0, 0).AsInt();
    const auto entidade = EntidadePorFormaTributacao(forma);
    auto& campo = cds.FieldByName("ENTMANUPLANOREF");
    // A form outside the mapping, such as 2, empties the field; form 8 gives "5", which is written
    // as the number 5.
    if (entidade.empty())
        campo.Clear();
    else
        fw::GravarAutomatico(campo, fw::Variant(std::stoi(entidade)));
}

void TVornDMOpcaoSpedCtbDet::CarregarPlanoReferencial() {
    auto& cds = CDS();
    auto& campo = cds.FieldByName("CODIGOPLANOREFER");
    // Emptied first, so that the field stays blank unless the query below settles on a single
    // plan.
    campo.Clear();
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT COUNT(*), MIN(CODIGOPLANOREFER) FROM CFGEMPRESACTBPLREFER WHERE CODIGOEMPRESA = :pEmpresa",
        {cds.FieldByName("CODIGOEMPRESA").Value()});
    // An aggregate without grouping returns one row even for an empty table, so row 0 can be read
    // without a test. MIN is the company's plan only when the count is 1; with two or more plans
    // the user has to choose.
    if (rs->Valor(0, 0).AsInt64() == 1) fw::GravarAutomatico(campo, rs->Valor(0, 1));
}

void TVornDMOpcaoSpedCtbDet::CarregarContadorResponsavel() {
    auto& cds = CDS();
    const auto valor =
        GetSessao().SQL().PegarValorCampo("CFGEMPRESAGEM", "CONTADORRESPCNPJ", "CODIGOEMPRESA = :pEmpresa",
                                          {cds.FieldByName("CODIGOEMPRESA").Value()});
    // When the general configuration names no accountant, the field gets 0 instead of staying
    // null.
    fw::GravarAutomatico(cds.FieldByName("CONTADORRESPSPED"), valor.IsNull() ? fw::Variant(0) : valor);
}

// True when the row's establishment is marked as a "sociedade em conta de participação".
// ValidarDado uses it to let such an establishment, although not number 1, have a centralized
// option.
bool TVornDMOpcaoSpedCtbDet::EhSociedadeContaParticipacao() {
    auto& cds = CDS();
    return GetSessao().SQL().PegarTemRegistro(
        "ESTAB", "CODIGOESTAB",
        "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND SOCIEDADECONTAPARTICIPACAO = '1'",
        {cds.FieldByName("CODIGOEMPRESA").Value(), cds.FieldByName("CODIGOESTAB").Value()});
}

// The establishment exists and had not ended its activity before the generation starts.
bool TVornDMOpcaoSpedCtbDet::EstabAtivoNoPeriodo() {
    auto& cds = CDS();
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT DATAENCERATIV FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab",
        {cds.FieldByName("CODIGOEMPRESA").Value(), cds.FieldByName("CODIGOESTAB").Value()});
    // An establishment that is not registered counts as inactive, so ValidarDado reports it with
    // the same message as one that has closed.
    if (rs->RecordCount() == 0) return false;
    const auto& inicio = cds.FieldByName("DATAINIGER");
    // The null tests come first so that no date is read from an empty value; without a closing or
    // a start date the establishment counts as active. Closing on the start day still passes: a
    // closing on 31/03/2020 accepts a start on that day and refuses 01/04/2020.
    return rs->Valor(0, 0).IsNull() || inicio.IsNull() || rs->Valor(0, 0).AsData() >= inicio.AsData();
}

void TVornDMOpcaoSpedCtbDet::ValidarPlanoReferencialEmpresa() {
    auto& cds = CDS();
    const auto& plano = cds.FieldByName("CODIGOPLANOREFER");
    // The plan is optional, so an empty one passes; one that is filled must be linked to the
    // company in CFGEMPRESACTBPLREFER, the same table the default comes from.
    if (plano.IsNull()) return;
    if (GetSessao().SQL().PegarTemRegistro("CFGEMPRESACTBPLREFER", "CODIGOEMPRESA",
                                           "CODIGOEMPRESA = :pEmpresa AND CODIGOPLANOREFER = :pPlano",
                                           {cds.FieldByName("CODIGOEMPRESA").Value(), plano.Value()}))
        return;
    // The message carries the menu path of the screen where the link is made, taken from the menu
    // itself so that it follows changes there.
    throw fw::EnField(
        "CODIGOPLANOREFER",
        "Favor relacionar plano referencial por Empresa! No modulo contábil " +
            fw::GetMenuAction(fw::MontarMenu({fw::kModuloPadraoTela}), "actTVornDMCfgEmpresaCtbPlRefer"));
}

// G and S are kept alone, and a chosen form has its book's number and nature: the desktop's check list and
// field rules guide the user there, and the save holds it on every road.
void TVornDMOpcaoSpedCtbDet::ValidarFormaEscrituracao() {
    const auto letras = LetrasFormaOpcaoSpedCtbDet(CDS().FieldByName("FORMAESCRITURACAO"));
    // Throws only when the letter has company: "G" passes, while "G;R" becomes "GR", has two
    // letters and is refused. G is tested before S, so "G;S" is reported with the caption of G.
    const auto exclusiva = [&](char letra) {
        if (letras.size() > 1 && letras.find(letra) != std::string::npos)
            throw fw::EnField(
                "FORMAESCRITURACAO",
                fmt::format("Quando selecionado <b>{}</b> não é permitido selecionar mais opções para a "
                            "Forma de Escrituração.",
                            LivroDaFormaOpcaoSpedCtbDet(letra).caption));
    };
    exclusiva('G');
    exclusiva('S');
    // A letter stored twice has its book checked once. The books are checked in the order of the
    // stored letters, so the first incomplete one gives the message.
    std::set<char> vistas;
    for (const char letra : letras)
        if (vistas.insert(letra).second) ValidarLivro(letra);
}

void TVornDMOpcaoSpedCtbDet::ValidarLivro(char forma) {
    auto& cds = CDS();
    // A letter outside the table ends at the SCP book here, so it is that book's number and nature
    // that are demanded.
    const auto& livro = LivroDaFormaOpcaoSpedCtbDet(forma);
    const auto& numero = cds.FieldByName(livro.numero);
    // An order number of 0 counts as not filled, although the column is not null.
    if (numero.IsNull() || numero.AsInt64() == 0)
        throw fw::EnField(livro.numero, "O campo 'Número de Ordem do Livro' não pode ser Nulo!.");
    const auto& natureza = cds.FieldByName(livro.natureza);
    // A nature made only of blanks is refused like a null one.
    if (natureza.IsNull() || fw::Trim(natureza.AsString()).empty())
        throw fw::EnField(livro.natureza, "O campo 'Natureza do Livro' não pode ser Nulo!.");
}

void TVornDMOpcaoSpedCtbDet::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    // Reads a null as 0, which is none of the values compared below: an empty entity passes its
    // test, while an empty establishment under type 1 fails as not being number 1.
    const auto inteiro = [&](const char* nome) {
        const auto& campo = cds.FieldByName(nome);
        return campo.IsNull() ? 0 : campo.AsInteger();
    };
    // Type 1 is "Centralizada", which belongs to establishment 1 alone unless the establishment is
    // an SCP. A row of type 1 for establishment 3 is refused if it is not one. The database is
    // asked last, only when the two cheap tests have already failed the row.
    if (inteiro("TIPOESCRITURACAO") == 1 && inteiro("CODIGOESTAB") != 1 && !EhSociedadeContaParticipacao())
        throw fw::EnField(
            "CODIGOESTAB",
            "Quando Tipo da Escrituração for Centralizada, deve-se configurar somente a Filial 1 - Matriz!");
    if (!EstabAtivoNoPeriodo())
        throw fw::EnField(
            "DATAINIGER",
            "Esta empresa está inativa no período informado! Acesse no Gerenciador de Empresas o Menu: "
            "Cadastros / Matriz/Filiais, e verifique o período de atividade da empresa.");
    const auto& opcao = cds.FieldByName("DATAOPCAO");
    const int entidade = inteiro("ENTMANUPLANOREF");
    // The limit goes by the option date, not the generation period: entity 10 passes on 31/12/2013
    // and is refused on 01/01/2014.
    if (!opcao.IsNull() && opcao.AsData() >= fw::Data(2014, 1, 1) && (entidade == 10 || entidade == 20)) {
        // The text shown is the list caption of the value, "Secretaria da Receita Federal" for 10.
        // If the field has no definition or the list no such value, the quotes stay empty and the
        // error is still raised.
        const auto* def = DefinicaoCampo("ENTMANUPLANOREF");
        const auto caption = def ? def->CaptionDoValor(std::to_string(entidade)).value_or("") : std::string();
        throw fw::EnField("ENTMANUPLANOREF",
                          "A entidade responsável pela manutenção do plano referencial \"" + caption +
                              "\" é permitida somente para competências anteriores a 2014!");
    }
    ValidarPlanoReferencialEmpresa();
    ValidarFormaEscrituracao();
    const auto& inicio = cds.FieldByName("DATAINIGER");
    const auto& fim = cds.FieldByName("DATAFIMGER");
    // The period must lie within one calendar year: 01/07/2019 to 30/06/2020 is refused. The
    // layout version shown on the screen is also chosen by the start date alone, so a period has
    // one version.
    if (!inicio.IsNull() && !fim.IsNull() && inicio.AsData().Ano() != fim.AsData().Ano())
        throw fw::EnField(
            "DATAFIMGER",
            "O ano informado na data final não pode ser diferente do existente no parâmetro data inicial.");
}

void TVornDMOpcaoSpedCtbDet::SincroCopiarDados(const fw::Alteracao& alteracao) {
    // The base class writes its part first; the company is reported after it, for new and changed
    // rows alike, since the type of change is not tested.
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", false);
    if (!empresa.IsNull()) fw::TnUtilSPEDContabil::NotificarAlteracao(empresa.AsInt());
}

void TVornDMOpcaoSpedCtbDet::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", true);
    // A row that yields no company has nothing to report, so the notice is skipped.
    if (!empresa.IsNull()) fw::TnUtilSPEDContabil::NotificarAlteracao(empresa.AsInt());
}

// Runs while statics are initialised and hands over the declaration built above, so it must stay
// below it.
static const fw::RegistrarCadastro<TVornDMOpcaoSpedCtbDet> regDMOpcaoSpedCtbDet{"TVornDMOpcaoSpedCtbDet",
                                                                                kDeclOpcaoSpedCtbDet};

} // namespace vorn
