/*
 * Maintains the lines of a statement plan and keeps their hierarchy, formulas and account links
 * consistent. Typed classifications are formatted with the plan's mask, then posting a row
 * validates its fields and checks it against a classification tree held in memory, which is
 * updated afterwards. Saving repeats the checks that other sessions could have upset, this time
 * inside the transaction and with the affected rows locked. Two pieces of state link these stages:
 * the classification noted when an edit starts, and the set of lines whose account links the user
 * agreed to clear.
 */
#include "core/statements/plans/VornDMDRE_U.h"

#include "core/statements/plans/PlanosDemonstracao.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/TnDMRegraBaseCalculo.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

// These names are shared by the declaration, the event handlers and the SQL helpers. The rule
// texts of the declaration, such as IGUAL(TIPOCONTADRE, 3), and several SQL statements spell the
// column names out, so changing a constant alone would leave them behind.
constexpr const char* kPlanoDMDRE = "CODIGODRE";
constexpr const char* kLinhaDMDRE = "CONTADRE";
constexpr const char* kTipoClassifDMDRE = "TIPOCLASSIFDRE";
constexpr const char* kClassifDMDRE = "CLASSIFCONTADRE";
constexpr const char* kTipoDMDRE = "TIPOCONTADRE";
constexpr const char* kFormulaDMDRE = "FORMULACONTADRE";
constexpr const char* kSaldoDMDRE = "TIPOSALDOCONTACTB";
constexpr const char* kImprimirDMDRE = "IMPRIMIRCONTADRE";
constexpr const char* kAgrupadorDMDRE = "CODIGOAGRUPADOR";
// The line's dictionary type, looked up in the company-chart library's lookup: its uses are asked by name.
constexpr const char* kUsoDMDRE = "CONTADRE";

constexpr const char* kMsgRelacionadaDMDRE =
    "Esta conta DRE/DOAR já está relacionada com contas contábeis do "
    "Plano Padrão e/ou Específico e não pode ser alterada!";
constexpr const char* kMsgSemItensDMDRE =
    "Conta configurada como um tipo de Resultado, é necessário preencher a aba Fórmula de Cálculo(1).";

// The columns of the screen: nullable in the table, required where the screen says so.
fw::ColunaCampo ColunaDMDRE(fw::TipoColuna tipo, int tamanho = 0) {
    return {.tipo = tipo, .tamanho = tamanho, .notNull = false};
}

// Builds a numeric choice field whose list maps captions to stored numbers. The default has to be
// one of the numbers in the list. The stored numbers are also compared in code and SQL, so
// reordering captions is harmless but renumbering them is not.
fw::CampoTela CampoListaDMDRE(const char* nome, const char* caption, const char* lista, int padrao,
                              fw::RegrasCampo regras = {}, bool requerido = true) {
    return {.nome = nome,
            .coluna = ColunaDMDRE(fw::TipoColuna::Smallint),
            .definicao = TnFieldDefinicao{.caption = caption,
                                          .tipo = TipoCampo::Smallint,
                                          .required = requerido,
                                          .padrao = Variant(padrao),
                                          .listaValores = lista,
                                          .regras = std::move(regras)}};
}

// The kind of line drives the other fields: a formula is open only for kind 3, the balance type
// only for kind 1, and the grouping code is open and required only for kind 5.
// AplicarValoresAutomaticos applies the same dependencies again during validation, so a change to
// one of these rules has to be made in both places. The two details share the line's key, plan
// plus line number.
fw::DeclaracaoTela DeclaracaoDMDRE() {
    return {
        .tabela = "DRE",
        .chave = "CODIGODRE;CONTADRE",
        .campos =
            {{.nome = kPlanoDMDRE, .required = true, .visible = false},
             {.nome = kLinhaDMDRE,
              .definicao = TnFieldDefinicao{.caption = "Conta Demonstração",
                                            .tipo = TipoCampo::Largeint,
                                            .tamanho = 10,
                                            .required = true,
                                            .minimo = Variant(1),
                                            .maximo = Variant(9999999999LL),
                                            .mensagemErro = "Conta do DRE / DOAR inválida!",
                                            .autoIncrementar = true}},
             {.nome = kTipoClassifDMDRE,
              .coluna = ColunaDMDRE(fw::TipoColuna::Smallint),
              .definicao =
                  TnFieldDefinicao{.caption = "Tipo Classificação",
                                   .tipo = TipoCampo::Smallint,
                                   .padrao = Variant(1),
                                   .minimo = Variant(1),
                                   .maximo = Variant(1),
                                   .mensagemErro = "Tipo classificação DRE / DOAR inválido, use fixo 1 (um)!",
                                   .visible = false,
                                   .naoImportar = true}},
             {.nome = kClassifDMDRE,
              .coluna = ColunaDMDRE(fw::TipoColuna::Texto, 30),
              .definicao =
                  TnFieldDefinicao{.caption = "Classificação",
                                   .tipo = TipoCampo::String,
                                   .tamanho = 30,
                                   .required = true,
                                   .caracteresAceitos = "0123456789.",
                                   .regras = {.mascara = "EXTERNO(\"PEGARMASCARADRE\", [CODIGODRE])"}}},
             // The column is wider than the screen's text: rows imported earlier keep their descriptions.
             {.nome = "DESCRCONTADRE",
              .coluna = ColunaDMDRE(fw::TipoColuna::Texto, 105),
              .definicao =
                  TnFieldDefinicao{
                      .caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 70, .required = true}},
             CampoListaDMDRE(kTipoDMDRE, "Tipo",
                             "Normal=1;Resultado=2;Fórmula=3;Resultado Líquido=4;Resultado Agrupado=5", 1),
             {.nome = kFormulaDMDRE,
              .coluna = ColunaDMDRE(fw::TipoColuna::Texto, 4000),
              .definicao = TnFieldDefinicao{.caption = "Fórmula",
                                            .tipo = TipoCampo::String,
                                            .tamanho = 4000,
                                            .regras = {.habilitado = "IGUAL(TIPOCONTADRE, 3)",
                                                       .limpar = "DIFERENTE(TIPOCONTADRE, 3)"}}},
             CampoListaDMDRE("NATUREZACONTADRE", "Natureza", "Devedor=1;Credor=-1", 1),
             CampoListaDMDRE(kSaldoDMDRE, "Tipo Saldo",
                             "Saldo Anterior=1;Movimento=2;Débito=3;Crédito=4;Saldo Atual=5", 2,
                             {.habilitado = "IGUAL(TIPOCONTADRE, 1)",
                              .valorForcado = "IF(DIFERENTE(TIPOCONTADRE, 1), 2)"}),
             CampoListaDMDRE(kImprimirDMDRE, "Quando Imprimir",
                             "Sempre=1;Diferente de Zero=2;Maior que Zero=3;Maior Igual a Zero=4;Menor que "
                             "Zero=5;Menor Igual a Zero=6;Somente Título=7",
                             1),
             CampoListaDMDRE("CALCULARCONTADRE", "Quando Calcular", "Sempre=1;Apenas quando imprimir=2", 1),
             CampoListaDMDRE(
                 "IMPCONTADREREGIME", "Imprimir por Regime",
                 "Sempre=1;Exceto Simples Nacional=2;Exceto Lucro Presumido=3;Exceto Lucro Real=4;"
                 "Exceto Simples Nacional/Lucro Presumido=5;Exceto Simples Nacional/Lucro Real=6;"
                 "Exceto Lucro Presumido/Lucro Real=7",
                 1),
             {.nome = "CONTASPEDSUBTOTAL",
              .coluna = ColunaDMDRE(fw::TipoColuna::Texto, 1),
              .definicao = TnFieldDefinicao{.caption = "Subtotal/Total SPED",
                                            .tipo = TipoCampo::String,
                                            .tamanho = 1,
                                            .required = true,
                                            .padrao = Variant("0"),
                                            .listaValores = "Sim=1;Não=0",
                                            .captionGrupo = "SPED Contábil"}},
             {.nome = "SALDOANTERIOR",
              .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto,
                                        .tamanho = 1,
                                        .notNull = false,
                                        .padrao = std::string("'0'")},
              .definicao = TnFieldDefinicao{.caption = "Saldo Anterior Lucros/Prejuízos",
                                            .tipo = TipoCampo::String,
                                            .tamanho = 1,
                                            .padrao = Variant("0"),
                                            .listaValores = "Sim=1;Não=0"}},
             {.nome = kAgrupadorDMDRE,
              .coluna = ColunaDMDRE(fw::TipoColuna::Integer),
              .definicao = TnFieldDefinicao{.caption = "Código Agrupador",
                                            .tipo = TipoCampo::Integer,
                                            .classeConsulta = "VornDCCfgDescAglutinacao",
                                            .classeCadastro = "VornDMCfgDescAglutinacao",
                                            .camposChave = "CODIGOAGRUPADOR",
                                            .camposLigacao = "CODIGOAGRUPADOR",
                                            .campoResultado = "DESCRICAOAGRUPADOR",
                                            .regras = {.habilitado = "IGUAL(TIPOCONTADRE, 5)",
                                                       .requerido = "IGUAL(TIPOCONTADRE, 5)",
                                                       .limpar = "DIFERENTE(TIPOCONTADRE, 5)"}}}},
        .indices = {{.nome = "Classificação", .campos = "CODIGODRE;CLASSIFCONTADRE"}},
        .detalhes = {{.classe = "TVornDMDREDetalhe", .camposLigacao = "CODIGODRE;CONTADRE"},
                     {.classe = "TVornDMDREIdioma", .camposLigacao = "CODIGODRE;CONTADRE"}},
        .textoConfirmacaoExclusao = "Confirma a exclusão da conta da demonstração?",
        .ordem = "CODIGODRE;CONTADRE",
        .menus = {{.categoria = "01 Cadastros\\09 Demonstrações Contábeis\\02 Demonstrações",
                   .caption = "Plano Demonstrações Contábeis",
                   .ordem = 1,
                   .acaoPai = "actTVornDMCfgDRE"}},
    };
}

// Built once when the program starts. It has to stay above the registration at the end, which uses
// it during the same top-to-bottom initialization.
const fw::DeclaracaoTela kDeclDMDRE = DeclaracaoDMDRE();

// Turns an error of the classification library into a field error, keeping its message, so that
// the screen can point at the classification field.
fw::EnField ErroClassificacaoDMDRE(const std::exception& e) {
    return fw::EnField(kClassifDMDRE, e.what());
}

// Copies the action's parameters into the process being opened, matching them by alias. A target
// that is not a parameter screen is left alone.
void PassarPlanosDMDRE(fw::TnDM& dm, const fw::TnActAbrirProcesso::ParametrosProcesso& parametros) {
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    if (!processo) return;
    for (const auto& [alias, texto] : parametros)
        processo->Param(alias).SetValue(texto);
}

} // namespace

// Tells the classification helper which columns to work on. The plan is the foreign key, so each
// plan has its own hierarchy and 1.01 may exist in two plans at once. The messages replace the
// helper's wording with terms that suit statement lines.
TVornDMDRE::TVornDMDRE(fw::Sessao& s, const fw::DeclaracaoTela& d) : TnDMClientDataSet(s, d) {
    classificacao_.SetCampoClassificacao(kClassifDMDRE);
    classificacao_.SetCampoTipo(kTipoClassifDMDRE);
    classificacao_.SetCamposChaveEstrangeira({kPlanoDMDRE});
    classificacao_.SetCamposChaveLocal({kLinhaDMDRE});
    classificacao_.SetTabela("DRE");
    classificacao_.SetPrimeiroNivel1(false);
    classificacao_.SetPrimeiroNivelAnalitico(false);
    using Msg = fw::MensagemClassificacao;
    classificacao_.SetMensagem(Msg::ContaExistente, "Conta existente!");
    classificacao_.SetMensagem(Msg::FaltaTituloNivelAnterior, "Falta conta título nivel anterior!");
    classificacao_.SetMensagem(Msg::PrimeiroNivelTitulo, "Contas c/ 1 nível devem ser Título!");
    classificacao_.SetMensagem(Msg::FaltaContaTitulo, "Falta conta título!");
    classificacao_.SetMensagem(Msg::ContaNaoEncontrada, "Conta não encontrada!");
    classificacao_.SetMensagem(Msg::ClassificacaoDeTitulo, "Classificação já existe para conta título!");
    classificacao_.SetMensagem(Msg::ContaComSubordinadas, "Conta com subordinadas no plano!");
}

// ---- Plan ----

nlohmann::json TVornDMDRE::PegarMascara(std::int64_t codigoDre) {
    // The answer carries the "mascara" key even when the plan doesn't exist; its value is then an
    // empty text.
    const auto cabecalho = LerCabecalhoPlano(GetSessao().GetConexao(), codigoDre);
    return {{"mascara", cabecalho ? cabecalho->mascara : std::string()}};
}

// A plan that can't be found counts as not being a DRE, so the callers withhold the kinds reserved
// for DRE plans.
bool TVornDMDRE::EhTipoDemonstracaoDRE(std::int64_t codigoDre) {
    const auto cabecalho = LerCabecalhoPlano(GetSessao().GetConexao(), codigoDre);
    return cabecalho && cabecalho->tipoDemonstracao == fw::kDemonstDRE;
}

// With the dataset closed or no plan in the row, the list is asked for with 0, the same as for a
// plan that is not a DRE. The vorn:: prefix is needed because this method hides the free function
// of the same name; without it the call would look for a member taking an argument.
std::string TVornDMDRE::ListaTiposLinha() {
    auto& ds = CDS();
    const auto& plano = ds.FieldByName(kPlanoDMDRE);
    const bool dre = ds.Active() && !plano.IsNull() && EhTipoDemonstracaoDRE(plano.AsInt64());
    return vorn::ListaTiposLinha(dre ? fw::kDemonstDRE : 0);
}

nlohmann::json TVornDMDRE::PegarJsonConfigExtra() const {
    auto json = TnDMClientDataSet::PegarJsonConfigExtra();
    // The inherited method is const, but building the list goes through the non-const dataset
    // access. The cast bridges the two; the list is only read from the current row and the plan
    // header.
    json["TiposContaDRE"] = const_cast<TVornDMDRE&>(*this).ListaTiposLinha();
    return json;
}

// Reads the plan header again at each call, so a mask changed meanwhile is picked up. An empty
// text means there is no plan in the row or no such plan.
std::string TVornDMDRE::MascaraDoPlano() {
    const auto& plano = CDS().FieldByName(kPlanoDMDRE);
    if (plano.IsNull()) return {};
    const auto cabecalho = LerCabecalhoPlano(GetSessao().GetConexao(), plano.AsInt64());
    return cabecalho ? cabecalho->mascara : std::string();
}

// ---- Screen ----

void TVornDMDRE::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    // Typed text goes through the mask before it reaches the field, so the later hierarchy checks
    // compare classifications written in one format.
    ds.FieldByName(kClassifDMDRE).SetOnSetText([this](fw::TnField& campo, const std::string& texto) {
        ClassificacaoDigitada(campo, texto);
    });
    // The tree has to be loaded before any post or delete is checked against it, and is loaded
    // again at each opening. The deletion flag is cleared too, so one left over from before
    // doesn't switch off the check on leaving a row.
    fw::DepoisDoEvento(ds, fw::Evento::AfterOpen, [this] {
        classificacao_.Carregar(GetSessao().GetConexao());
        FExclusao = false;
    });
    // The noted classification doubles as the mark of an edit: empty means the row is new, filled
    // means it existed. Insert and cancel therefore both clear it, or SincronizarAposPostar would
    // treat a new row as a move from some earlier classification.
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [this] { classifAntesEdicao_.reset(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterEdit,
                       [this] { classifAntesEdicao_ = CDS().FieldByName(kClassifDMDRE).AsString(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforePost, [this] { ChecarClassificacaoAoPostar(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { SincronizarAposPostar(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterCancel, [this] { classifAntesEdicao_.reset(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { ChecarExclusao(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterDelete, [this] { FExclusao = false; });
    // The abort stops the move and leaves the user on the row that still needs its calculation
    // items. PodeSairDaLinha has already shown the message by then.
    fw::DepoisDoEvento(ds, fw::Evento::BeforeScroll, [this] {
        if (!PodeSairDaLinha()) throw fw::EAbort();
    });

    auto duplicar = std::make_unique<fw::TnActAbrirProcesso>("actDuplicarPlanoDRE", "Duplicar Plano",
                                                             "TVornDPDuplicarPlanoDRE", &PassarPlanosDMDRE);
    duplicar->SetHint("Duplicar Plano Demonstrações Contábeis");
    duplicar->SetAtalho("Ctrl+Alt+D");
    Acoes().Add(std::move(duplicar));
}

// Handles one key at a time while the classification is typed. A comma counts as a point, which
// helps on numeric keypads that produce one, and a key that is neither digit nor separator returns
// the text as it came.
std::string TVornDMDRE::ClassifContaDREDoKeyUp(char32_t tecla, std::string_view texto) {
    const bool digito = tecla >= U'0' && tecla <= U'9';
    if (!digito && tecla != U'.' && tecla != U',') return std::string(texto);
    return fw::ControlarDigitoClassificacao(tecla == U',' ? U'.' : tecla, texto, MascaraDoPlano());
}

void TVornDMDRE::ClassificacaoDigitada(fw::TnField& campo, const std::string& texto) {
    try {
        campo.SetValue(Variant(FormatarClassificacaoDemonstracao(MascaraDoPlano(), texto)));
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacaoDMDRE(e);
    }
}

// ---- Calculation items ----

bool TVornDMDRE::PodeSairDaLinha() {
    auto& ds = CDS();
    // The check applies only to a row at rest. During an edit the post has its own validation, and
    // during a deletion the row is about to go, so asking for its items would only block the
    // removal.
    if (FExclusao || !ds.Active() || ds.IsEmpty() || ds.State() != fw::EstadoDataSet::Browse) return true;
    const auto& plano = ds.FieldByName(kPlanoDMDRE);
    const auto& linha = ds.FieldByName(kLinhaDMDRE);
    if (plano.IsNull() || linha.IsNull() || !EhLinhaDeResultado(ds.FieldByName(kTipoDMDRE).AsInteger()))
        return true;
    // Only DRE plans demand items for their result lines. This costs a read of the plan header, so
    // it comes after the tests that need nothing but the current row.
    if (!EhTipoDemonstracaoDRE(plano.AsInt64())) return true;
    // A line not saved yet has no items in the database either: the rows of the page are what counts.
    const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(),
                                    "SELECT COUNT(1) FROM DREDETALHE WHERE CODIGODRE = :pPlano AND "
                                    "CONTADRE = :pLinha",
                                    {plano.Value(), linha.Value()});
    // Saved items are enough to let the user go. Otherwise the open detail is searched, so items
    // typed but not yet saved also count.
    if (rs->Valor(0, 0).AsInt64() > 0) return true;
    for (auto* detalhe : Detalhes())
        if (detalhe->Declaracao().tabela == "DREDETALHE" && detalhe->CDS().Active() &&
            !detalhe->CDS().IsEmpty())
            return true;
    fw::nMessageDlg(kMsgSemItensDMDRE, fw::TipoDialogo::Aviso, {"Ok"}, "DREContaResultadoSemFormula");
    // In the browser every read of the grid moves the server's row, and the user's row is the one picked
    // there: once told, the user goes on to fill the items.
    return fw::EhWeb();
}

// ---- Validation ----

void TVornDMDRE::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // The automatic values must come first. ValidarFormula and ValidarAgrupador look only at
    // whether their field is filled, not at the kind of line, so a formula left over from an
    // earlier kind would be judged, and could be refused, if it weren't cleared beforehand. The
    // prompt about account links comes after the formula and grouping checks, so a row they refuse
    // doesn't bother the user with a question.
    AplicarValoresAutomaticos();
    ValidarTipoDoPlano();
    ValidarFormula();
    ValidarLinhaReferida();
    ValidarAgrupador();
    ValidarRelacionamentos();
    ValidarResultadoLiquido();
}

// Repeats the screen rules on the data itself, which covers rows that arrive without the rules
// having run. Fields are written only where the value differs, apart from the classification type,
// which is set to 1 each time.
void TVornDMDRE::AplicarValoresAutomaticos() {
    auto& ds = CDS();
    fw::GravarAutomatico(ds.FieldByName(kTipoClassifDMDRE), Variant(1));
    const int tipo = ds.FieldByName(kTipoDMDRE).AsInteger();
    if (tipo != kLinhaFormula && !ds.FieldByName(kFormulaDMDRE).IsNull())
        fw::GravarAutomatico(ds.FieldByName(kFormulaDMDRE), Variant());
    // Balance type 2 is "Movimento", the value forced on lines that are not Normal. A Normal line
    // holding 5 that becomes a result line is therefore stored with 2.
    if (tipo != kLinhaNormal && ds.FieldByName(kSaldoDMDRE).AsInteger() != 2)
        fw::GravarAutomatico(ds.FieldByName(kSaldoDMDRE), Variant(2));
    if (tipo != kLinhaResultadoAgrupado && !ds.FieldByName(kAgrupadorDMDRE).IsNull())
        fw::GravarAutomatico(ds.FieldByName(kAgrupadorDMDRE), Variant());
}

// The net and grouped results belong to the DRE: other plans offer neither.
void TVornDMDRE::ValidarTipoDoPlano() {
    auto& ds = CDS();
    const int tipo = ds.FieldByName(kTipoDMDRE).AsInteger();
    // The remaining kinds are valid in any plan, so the plan header is read only for the two
    // restricted ones.
    if (tipo != kLinhaResultadoLiquido && tipo != kLinhaResultadoAgrupado) return;
    if (EhTipoDemonstracaoDRE(ds.FieldByName(kPlanoDMDRE).AsInt64())) return;
    throw fw::EnField(kTipoDMDRE, "Os tipos Resultado Líquido e Resultado Agrupado são permitidos somente em "
                                  "demonstrações DRE!");
}

// Works in two stages: first the syntax of the text, then the lines it names. The second stage
// receives the screen's unsaved lines, so a formula may refer to a line typed a moment ago and may
// not rely on one just deleted.
void TVornDMDRE::ValidarFormula() {
    const auto formula = CDS().FieldByName(kFormulaDMDRE).AsString();
    if (fw::Trim(formula).empty()) return;
    // The DRE/DOAR functions are registered with the evaluator only around this check. The result
    // is kept in a variable so that they are unregistered before a refusal is thrown.
    fw::TnDMRegraBaseCalculo regra;
    regra.RegistrarDreDoar();
    const bool valida = regra.ValidarFormulaDreDoar(formula);
    regra.UnregistrarDreDoar();
    if (!valida) throw fw::EnField(kFormulaDMDRE, "Problema de sintaxe na fórmula!");
    auto& ds = CDS();
    const auto plano = ds.FieldByName(kPlanoDMDRE).AsInt64();
    if (const auto motivo =
            ReferenciasFormulaLinha(GetSessao().GetConexao(), plano, ds.FieldByName(kLinhaDMDRE).AsInt64(),
                                    formula, LinhasNaTela(plano)))
        throw fw::EnField(kFormulaDMDRE, *motivo);
}

// A formula line other formula lines name stays one: their formulas would name a line that is not.
void TVornDMDRE::ValidarLinhaReferida() {
    auto& ds = CDS();
    const auto& tipo = ds.FieldByName(kTipoDMDRE);
    // Only the change away from the formula kind matters. A new row, a row that was some other
    // kind and a formula line that stays one all skip the search through the plan's formulas.
    if (ds.State() != fw::EstadoDataSet::Edit || tipo.AsInteger() == kLinhaFormula ||
        tipo.OldValue().IsNull() || tipo.OldValue().AsInt() != kLinhaFormula)
        return;
    const auto plano = ds.FieldByName(kPlanoDMDRE).AsInt64();
    if (const auto motivo =
            RecusaLinhaReferida(GetSessao().GetConexao(), plano, ds.FieldByName(kLinhaDMDRE).AsInt64(), false,
                                LinhasNaTela(plano)))
        throw fw::EnField(kTipoDMDRE, *motivo);
}

// The plan's lines as this screen holds them before saving: typed ones as they stand, deleted ones gone.
LinhasFormulaPendentes TVornDMDRE::LinhasNaTela(std::int64_t plano) {
    auto& ds = CDS();
    LinhasFormulaPendentes pendentes;
    // A copy is walked instead of the live dataset. Moving the live one would change the user's
    // row and trigger the check on leaving a line.
    auto copia = fw::TnClientDataSet::CloneCDS(ds);
    for (copia->First(); !copia->Eof(); copia->Next()) {
        if (copia->FieldByName(kPlanoDMDRE).AsInt64() != plano) continue;
        const bool formulaLinha = copia->FieldByName(kTipoDMDRE).AsInteger() == kLinhaFormula;
        pendentes[copia->FieldByName(kLinhaDMDRE).AsInt64()] =
            formulaLinha ? std::optional(copia->FieldByName(kFormulaDMDRE).AsString()) : std::nullopt;
    }
    std::optional<std::size_t> campoPlano;
    std::optional<std::size_t> campoLinha;
    std::size_t i = 0;
    // Recorded changes hold their values by field position, so the positions of the plan and line
    // columns are looked up first. They are found by name, which keeps this working if fields are
    // added or reordered.
    for (const auto& campo : ds.Fields()) {
        if (campo.Nome() == kPlanoDMDRE) campoPlano = i;
        if (campo.Nome() == kLinhaDMDRE) campoLinha = i;
        ++i;
    }
    if (!campoPlano || !campoLinha) return pendentes;
    for (const auto& alteracao : ds.Delta()) {
        if (alteracao.tipo != fw::Alteracao::Tipo::Excluido) continue;
        const auto& planoExcluido = alteracao.antigos.at(*campoPlano);
        const auto& linhaExcluida = alteracao.antigos.at(*campoLinha);
        if (planoExcluido.IsNull() || linhaExcluida.IsNull() || planoExcluido.AsInt64() != plano) continue;
        pendentes[linhaExcluida.AsInt64()] = std::nullopt;
    }
    return pendentes;
}

// A grouping code serves at most two lines of a plan.
void TVornDMDRE::ValidarAgrupador() {
    auto& ds = CDS();
    const auto& agrupador = ds.FieldByName(kAgrupadorDMDRE);
    // Only grouped result lines still carry a code here, since AplicarValoresAutomaticos has
    // cleared it on the other kinds.
    if (agrupador.IsNull()) return;
    const auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "SELECT CONTADRE FROM DRE WHERE CODIGOAGRUPADOR = :CodigoAgrupador AND "
        "CODIGODRE = :CodigoDRE AND CONTADRE <> :ContaDRE ORDER BY CONTADRE",
        {agrupador.Value(), ds.FieldByName(kPlanoDMDRE).Value(), ds.FieldByName(kLinhaDMDRE).Value()});
    if (rs->RecordCount() < 2) return;
    std::string linhas;
    for (const auto& linha : rs->Linhas())
        linhas += (linhas.empty() ? "" : " e ") + linha[0].AsString();
    throw fw::EnField(kAgrupadorDMDRE,
                      fmt::format("O código agrupador já foi selecionado nas contas: {}", linhas));
}

// A Normal line that accounts point at may stop being Normal only once those links are cleared.
void TVornDMDRE::ValidarRelacionamentos() {
    auto& ds = CDS();
    const auto plano = ds.FieldByName(kPlanoDMDRE).AsInt64();
    const auto linha = ds.FieldByName(kLinhaDMDRE).AsInt64();
    // An earlier consent is dropped before anything else. Someone who agreed to clear the links
    // and then set the line back to Normal must not lose them on saving.
    FLimparRelac.erase({plano, linha});
    if (ds.State() != fw::EstadoDataSet::Edit || ds.FieldByName(kTipoDMDRE).AsInteger() == kLinhaNormal)
        return;
    // The kind is read from the table and not from the row's previous value. A line changed from
    // Normal and posted, but not yet saved, still has its links in the database, so a further edit
    // has to ask again.
    const auto salvo = GetSessao().SQL().PegarValorCampo(
        "DRE", kTipoDMDRE, "CODIGODRE = :pPlano AND CONTADRE = :pLinha",
        {Variant(static_cast<long long>(plano)), Variant(static_cast<long long>(linha))});
    if (salvo.IsNull() || salvo.AsInt() != kLinhaNormal) return;
    bool relacionada = false;
    // Each statement type has its own pair of columns in the account tables, named CODIGO and
    // CONTA plus the type's suffix. Numbering starts at 1, and once a link is found the remaining
    // queries are skipped.
    for (int tipo = 1; tipo <= fw::TnUtilDemonstContabil::DemonstCount() && !relacionada; ++tipo) {
        const auto sufixo = fw::TnUtilDemonstContabil::Demonstrativo(tipo);
        const auto condicao = fmt::format("CODIGO{0} = :pPlano AND CONTA{0} = :pLinha", sufixo);
        for (const char* tabela : {"PLANOPADRAO", "PLANOESPEC"})
            relacionada =
                relacionada || GetSessao().SQL().PegarTemRegistro(tabela, "CONTACTB", condicao,
                                                                  {Variant(static_cast<long long>(plano)),
                                                                   Variant(static_cast<long long>(linha))});
    }
    if (!relacionada) return;
    int resposta = 1;
    try {
        resposta =
            fw::nMessageDlg("Esta conta DRE/DOAR já está relacionada com contas contábeis dos Planos "
                            "Padrões e/ou Específicos.\nDeseja limpar este relacionamento?",
                            fw::TipoDialogo::Confirmacao, {"Limpar", "Cancelar"}, "DRELimparRelacionamento");
    } catch (const fw::EPerguntaSemResposta&) {
        // Where nobody can answer, the result is that of the second button, "Cancelar". Links are
        // removed only after an explicit "Limpar", which is answer 0.
        resposta = 1;
    }
    if (resposta != 0) throw fw::EnField(kTipoDMDRE, kMsgRelacionadaDMDRE);
    // Nothing is deleted yet. The pair is remembered, and SincroCopiarDados clears the links when
    // this line is saved, within the same save as the change of kind.
    FLimparRelac.insert({plano, linha});
}

// Limits how many net result lines a plan may have and how they may be printed. Other lines count
// when their print condition is 1 to 6; one that prints only its title (7) doesn't.
void TVornDMDRE::ValidarResultadoLiquido() {
    auto& ds = CDS();
    if (ds.FieldByName(kTipoDMDRE).AsInteger() != kLinhaResultadoLiquido) return;
    const int imprimir = ds.FieldByName(kImprimirDMDRE).AsInteger();
    const auto rs =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "SELECT COUNT(1) FROM DRE WHERE CODIGODRE = :pPlano AND CONTADRE <> :pLinha "
                        "AND TIPOCONTADRE = 4 AND IMPRIMIRCONTADRE BETWEEN 1 AND 6",
                        {ds.FieldByName(kPlanoDMDRE).Value(), ds.FieldByName(kLinhaDMDRE).Value()});
    const auto outras = rs->Valor(0, 0).AsInt64();
    const bool condicaoSinal = imprimir >= fw::kImprimirMaiorZero && imprimir <= fw::kImprimirMenorIgualZero;
    // Lines printed according to the sign of the result may come in pairs, so one other is
    // tolerated when this line has such a condition. With one other line already counted, this
    // line passes here on "Maior que Zero" and is refused on "Sempre".
    const std::int64_t permitidas = condicaoSinal ? 1 : 0;
    if (outras > permitidas)
        throw fw::EnField(kTipoDMDRE,
                          "É possível efetuar o cadastro de Apenas uma conta de Tipo = Resultado Líquido");
    if (imprimir == fw::kImprimirSempre || imprimir == fw::kImprimirDiferenteZero) return;
    const auto salvo = ds.State() == fw::EstadoDataSet::Insert
                           ? Variant()
                           : GetSessao().SQL().PegarValorCampo(
                                 "DRE", kImprimirDMDRE, "CODIGODRE = :pPlano AND CONTADRE = :pLinha",
                                 {ds.FieldByName(kPlanoDMDRE).Value(), ds.FieldByName(kLinhaDMDRE).Value()});
    // A condition other than the two allowed is accepted only if the table already holds that same
    // value for this line. Older rows can thus be edited in their other fields, while a new line,
    // for which nothing is looked up, is refused.
    if (!salvo.IsNull() && salvo.AsInt() == imprimir) return;
    throw fw::EnField(kImprimirDMDRE,
                      "Permitido somente \"Sempre\" ou \"Diferente de zero\" para o campo Quando "
                      "Imprimir para conta de Tipo = Resultado Líquido!");
}

// ---- Hierarchy ----

void TVornDMDRE::ChecarClassificacaoAoPostar() {
    auto& ds = CDS();
    const auto classif = ds.FieldByName(kClassifDMDRE).AsString();
    // The plan accompanies the classification in each call to the helper, since the same
    // classification can occur in several plans.
    const fw::TnClassification::Chaves chaves{ds.FieldByName(kPlanoDMDRE).Value()};
    try {
        // An insert checks only the new classification. An update needs the old one too, because
        // changing it moves the line within the hierarchy; the value noted when the edit began is
        // used, with the field's previous value as a fallback.
        if (ds.State() == fw::EstadoDataSet::Insert)
            classificacao_.CheckInsert(classif, false, chaves);
        else
            classificacao_.CheckUpdate(
                classifAntesEdicao_.value_or(ds.FieldByName(kClassifDMDRE).OldValue().AsString()), classif,
                false, chaves);
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacaoDMDRE(e);
    }
}

void TVornDMDRE::SincronizarAposPostar() {
    auto& ds = CDS();
    const fw::TnClassification::Chaves chaves{ds.FieldByName(kPlanoDMDRE).Value()};
    const auto nova = ds.FieldByName(kClassifDMDRE).AsString();
    try {
        // After a post the dataset is no longer in insert or edit state, so the noted
        // classification tells the two cases apart. A line moved from 1.01 to 1.02 is passed to
        // the tree as a change, while a new 1.02 is passed as an insertion.
        if (classifAntesEdicao_)
            classificacao_.SincroAlterar(*classifAntesEdicao_, nova, false, chaves);
        else
            classificacao_.SincroInserir(nova, false, chaves);
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacaoDMDRE(e);
    }
    // Cleared only after the tree has been updated, as the old classification is needed until
    // then.
    classifAntesEdicao_.reset();
}

void TVornDMDRE::ChecarExclusao() {
    // Set before the checks so that row movements caused by the deletion don't ask for calculation
    // items. Both handlers below reset it, because after a refusal the line stays and leaving it
    // has to be checked again; AfterDelete resets it on success.
    FExclusao = true;
    auto& ds = CDS();
    try {
        // Three refusals are tried in turn: subordinate lines in the hierarchy, uses of the line
        // in other tables, and formulas that name it. The last one also sees formulas typed on
        // this screen but not yet saved.
        classificacao_.CheckDelete(ds.FieldByName(kClassifDMDRE).AsString(),
                                   {ds.FieldByName(kPlanoDMDRE).Value()});
        fw::ChecarUsoExclusaoTela(*this, kUsoDMDRE, Declaracao().chave);
        const auto plano = ds.FieldByName(kPlanoDMDRE).AsInt64();
        if (const auto motivo =
                RecusaLinhaReferida(GetSessao().GetConexao(), plano, ds.FieldByName(kLinhaDMDRE).AsInt64(),
                                    true, LinhasNaTela(plano)))
            throw fw::EnField(kLinhaDMDRE, *motivo);
    } catch (const fw::EClassificacaoInvalida& e) {
        FExclusao = false;
        throw ErroClassificacaoDMDRE(e);
    } catch (...) {
        FExclusao = false;
        throw;
    }
}

void TVornDMDRE::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    // Again inside the saving transaction: a use saved since the row was chosen keeps the line.
    fw::LiberarUsoExclusaoTela(*this, alteracao, kUsoDMDRE, Declaracao().chave);
    auto& provider = Provider();
    // The formulas as saved by now: one saved since the screen's check may name the line.
    if (const auto motivo = RecusaLinhaReferida(
            GetSessao().GetConexao(), provider.PegarValorDelta(alteracao, kPlanoDMDRE, true).AsInt64(),
            provider.PegarValorDelta(alteracao, kLinhaDMDRE, true).AsInt64(), true))
        throw fw::EnField(kLinhaDMDRE, *motivo);
    // The tree lives in memory and can't be rolled back with the database, so it is updated only
    // once the deletion has been confirmed. The lambda keeps its own copies of classification and
    // plan because the change record may no longer exist when it runs.
    GetSessao().GetConexao().DepoisConfirmar(
        donoDepoisConfirmar_,
        [this, classif = provider.PegarValorDelta(alteracao, kClassifDMDRE, true).AsString(),
         plano = provider.PegarValorDelta(alteracao, kPlanoDMDRE, true)] {
            classificacao_.SincroDeletar(classif, {plano});
        });
}

// ---- Account relations ----

void TVornDMDRE::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    // Runs for inserted and changed rows alike, ahead of the early return below, since a new
    // formula line can name other lines just as an edited one can.
    ChecarFormulaGravada(alteracao);
    if (alteracao.tipo != fw::Alteracao::Tipo::Alterado) return;
    auto& provider = Provider();
    const auto plano = provider.PegarValorDelta(alteracao, kPlanoDMDRE, false).AsInt64();
    const auto linha = provider.PegarValorDelta(alteracao, kLinhaDMDRE, false).AsInt64();
    const auto tipoAntes = provider.PegarValorDelta(alteracao, kTipoDMDRE, true);
    const auto tipo = provider.PegarValorDelta(alteracao, kTipoDMDRE, false);
    // Compares the kind before and after the change as recorded for saving. The check made while
    // validating used what the screen knew then; this one reads the formulas as the database has
    // them now.
    if (!tipoAntes.IsNull() && tipoAntes.AsInt() == kLinhaFormula &&
        (tipo.IsNull() || tipo.AsInt() != kLinhaFormula)) {
        // The line first: a formula naming it saved by another session either ends before the formulas are
        // read (and is seen) or waits for this change and then finds the line no formula line.
        fw::TravarLinhas(
            GetSessao().GetConexao(), Declaracao().tabela, "CODIGODRE = :pPlano AND CONTADRE = :pLinha",
            {fw::Variant(static_cast<long long>(plano)), fw::Variant(static_cast<long long>(linha))});
        if (const auto motivo = RecusaLinhaReferida(GetSessao().GetConexao(), plano, linha, false))
            throw fw::EnField(kTipoDMDRE, *motivo);
    }
    if (FLimparRelac.empty()) return;
    // Erasing also answers whether the user agreed to clear this line's links: zero means no
    // consent was given for it. A consent is used up by one save, so a later change has to ask
    // again.
    if (FLimparRelac.erase({plano, linha}) == 0) return;
    LimparRelacionamentos(plano, linha);
}

// A formula line saved names lines that are formula lines when the save ends: those lines are held against
// a delete or a change of kind by another session (which waits, then sees this formula), and read again in
// this transaction with the save's own lines over them.
void TVornDMDRE::ChecarFormulaGravada(const fw::Alteracao& alteracao) {
    if (alteracao.tipo == fw::Alteracao::Tipo::Excluido) return;
    auto& provider = Provider();
    const auto tipo = provider.PegarValorDelta(alteracao, kTipoDMDRE, false);
    const auto formula = provider.PegarValorDelta(alteracao, kFormulaDMDRE, false);
    if (tipo.IsNull() || tipo.AsInt() != kLinhaFormula || formula.IsNull()) return;
    // A formula that names no line, for instance one made only of constants, needs neither locks
    // nor a second look at the plan.
    const auto referidas = fw::TnDMRegraBaseCalculo::LinhasReferidas(formula.AsString());
    if (referidas.empty()) return;
    const auto plano = provider.PegarValorDelta(alteracao, kPlanoDMDRE, false).AsInt64();
    const auto linha = provider.PegarValorDelta(alteracao, kLinhaDMDRE, false).AsInt64();
    auto& con = GetSessao().GetConexao();
    std::string lista;
    fw::Valores valores{fw::Variant(static_cast<long long>(plano))};
    // Parameter names take their number from the size of the value list, which already holds the
    // plan. Two referenced lines give "CONTADRE IN (:pL1, :pL2)" with the values plan, first line,
    // second line. Text and values must be extended together, in this order.
    for (const auto referida : referidas) {
        lista += fmt::format("{}:pL{}", lista.empty() ? "" : ", ", valores.size());
        valores.push_back(fw::Variant(static_cast<long long>(referida)));
    }
    fw::TravarLinhasNomeadas(con, Declaracao().tabela,
                             fmt::format("CODIGODRE = :pPlano AND CONTADRE IN ({})", lista), valores);
    // The lines are read after the locks are held, not before; otherwise another session could
    // change one of them between the check and the lock.
    if (const auto motivo =
            ReferenciasFormulaLinha(con, plano, linha, formula.AsString(), LinhasDaGravacao(plano)))
        throw fw::EnField(kFormulaDMDRE, *motivo);
}

// The plan's lines this save writes or deletes, as they will stand.
LinhasFormulaPendentes TVornDMDRE::LinhasDaGravacao(std::int64_t plano) {
    // Unlike LinhasNaTela, which walks the rows on screen, this goes through the recorded changes
    // alone. Unchanged lines are missing from the result and so are judged by what the database
    // holds.
    auto& ds = CDS();
    std::optional<std::size_t> campoPlano, campoLinha, campoTipo, campoFormula;
    std::size_t i = 0;
    for (const auto& campo : ds.Fields()) {
        if (campo.Nome() == kPlanoDMDRE) campoPlano = i;
        if (campo.Nome() == kLinhaDMDRE) campoLinha = i;
        if (campo.Nome() == kTipoDMDRE) campoTipo = i;
        if (campo.Nome() == kFormulaDMDRE) campoFormula = i;
        ++i;
    }
    LinhasFormulaPendentes pendentes;
    // Without all four columns the changes can't be interpreted, so an empty map is returned and
    // the database contents stand alone.
    if (!campoPlano || !campoLinha || !campoTipo || !campoFormula) return pendentes;
    for (const auto& alteracao : ds.Delta()) {
        const bool excluida = alteracao.tipo == fw::Alteracao::Tipo::Excluido;
        // A deleted row has only its old values to identify it, while an inserted or changed one
        // is taken with its new values. If a line number occurs more than once, the later change
        // replaces the earlier.
        const auto& valores = excluida ? alteracao.antigos : alteracao.novos;
        const auto& planoLinha = valores.at(*campoPlano);
        const auto& numero = valores.at(*campoLinha);
        if (planoLinha.IsNull() || numero.IsNull() || planoLinha.AsInt64() != plano) continue;
        const auto& tipo = valores.at(*campoTipo);
        const auto& formula = valores.at(*campoFormula);
        // A formula line with no text still gets an entry with an empty string, which keeps it
        // distinct from a deleted line or one of another kind, both stored as empty optionals.
        pendentes[numero.AsInt64()] =
            !excluida && !tipo.IsNull() && tipo.AsInt() == kLinhaFormula
                ? std::optional(formula.IsNull() ? std::string() : formula.AsString())
                : std::nullopt;
    }
    return pendentes;
}

// Only the line columns go: each account keeps its plan.
void TVornDMDRE::LimparRelacionamentos(std::int64_t plano, std::int64_t linha) {
    auto& con = GetSessao().GetConexao();
    // Goes through the same tables and column pairs that ValidarRelacionamentos searched, so every
    // link that could prompt the question is also cleared. A new account table has to be added to
    // both loops. Matching on plan and line together leaves accounts linked to the same line
    // number of another plan untouched.
    for (int tipo = 1; tipo <= fw::TnUtilDemonstContabil::DemonstCount(); ++tipo) {
        const auto sufixo = fw::TnUtilDemonstContabil::Demonstrativo(tipo);
        for (const char* tabela : {"PLANOPADRAO", "PLANOESPEC"})
            con.ExecuteDirect(
                fmt::format("UPDATE {0} SET CONTA{1} = NULL WHERE CODIGO{1} = :pPlano AND "
                            "CONTA{1} = :pLinha",
                            tabela, sufixo),
                {Variant(static_cast<long long>(plano)), Variant(static_cast<long long>(linha))});
    }
}

// Comes last because it uses kDeclDMDRE, which must be fully built when this object is
// initialized.
static const fw::RegistrarCadastro<TVornDMDRE> regDMDRE{"TVornDMDRE", kDeclDMDRE};

} // namespace vorn
