/*
 * Edits the formula of one statement line, kept as text in DRE.FORMULACONTADRE, as a grid with one
 * row per rule. ExecutarProcesso splits the text into rules and loads them; SalvarFormulas joins
 * the unmarked rows back into text, checks them and updates DRE. Nothing reaches the database
 * between the two, so cancelling is just running the process again. FCarregando keeps the
 * process's own grid work from counting as a user change. A stored text that the rules cannot
 * reproduce is remembered in FFormulaInexata, and replacing it with a different one needs the
 * user's consent.
 */
#include "core/statements/plans/VornDPDemonstrativoContaDFCCfgFormula_U.h"

#include "core/statements/plans/PlanosDemonstracao.h"
#include "core/statements/plans/VornRegraContaFormula_U.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

// Must stay equal to the class name that VornDPDemonstrativoContaDFC_U.cpp gives when it opens
// this process for a line.
constexpr const char* kClasseDPDemonstrativoContaDFCCfgFormula = "TVornDPDemonstrativoContaDFCCfgFormula";
constexpr const char* kGradeCfgFormula = "nClientDataSet";
constexpr const char* kAcaoSalvarCfgFormula = "nActSalvarFormulas";
constexpr const char* kAcaoCancelarCfgFormula = "nActCancelar";
constexpr const char* kAcaoExcluirCfgFormula = "nActExcluir";
constexpr const char* kAcaoNovaCfgFormula = "nActNovaFuncao";

// Items built here do not appear in the panel. Their values come from whoever opens the process,
// such as the line list, which hands over the plan, the line and its description.
fw::ItemParam OcultoCfgFormula(std::string alias, std::string caption = {}) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = fw::TipoItemParam::Oculto,
            .salvar = false};
}

// The order of campos is a contract: ExecutarProcesso and NovaFuncao fill rows by position, with
// eleven values in this order. A field added in the middle needs a matching value in both.
const fw::DeclaracaoProcesso kDeclDPDemonstrativoContaDFCCfgFormula{
    .caption = "Configurador Regra Demonstrativo DFC",
    .itens = {OcultoCfgFormula("pCodigoDRE", "Demonstração"), OcultoCfgFormula("pContaDRE"),
              OcultoCfgFormula("pCodigoEmpresa"), OcultoCfgFormula("pDataInicial", "Data Inicial"),
              OcultoCfgFormula("pDataFinal", "DataFinal"), OcultoCfgFormula("pTeveAlteracao"),
              OcultoCfgFormula("pDescriContaDRE")},
    .resultados =
        {{.nome = kGradeCfgFormula,
          .campos =
              {{.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Integer, .dicionario = "CODIGOEMPRESA"},
               {.nome = "CODIGODRE", .tipo = TipoCampo::Smallint, .dicionario = "CODIGODRE"},
               {.nome = "CONTADRE",
                .tipo = TipoCampo::Largeint,
                .caption = "Conta Demonstrativo",
                .dicionario = "CONTADRE"},
               {.nome = "DESCRCONTADRE", .tipo = TipoCampo::String, .tamanho = 100, .caption = "Descrição"},
               {.nome = "CONTACTB",
                .tipo = TipoCampo::Integer,
                .caption = "Conta Contábil",
                .dicionario = "CONTACTB"},
               {.nome = "CODIGOHISTCTB",
                .tipo = TipoCampo::Integer,
                .caption = "Histórico",
                .dicionario = "CODIGOHISTCTBATIVO"},
               // Looked up among the functions of the row's plan and line.
               {.nome = "FORMULACONTADRE",
                .tipo = TipoCampo::String,
                .tamanho = 70,
                .caption = "Formula Conta",
                .dicionario = "FUNCAOREGRADRE",
                .camposLigacao = "CODIGODRE;CONTADRE;FORMULACONTADRE"},
               {.nome = "TIPOSALDO",
                .tipo = TipoCampo::Smallint,
                .caption = "Tipo Saldo",
                .dicionario = "TIPOSALDOREGRADRE"},
               {.nome = "TIPOSALDONOTEXTO", .tipo = TipoCampo::Smallint},
               {.nome = "OPERADORCALCULO",
                .tipo = TipoCampo::String,
                .tamanho = 20,
                .caption = "Operador de Cálculo",
                .dicionario = "OPERADORREGRADRE"},
               {.nome = "EXCLUIR", .tipo = TipoCampo::Integer}},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = kAcaoSalvarCfgFormula,
                                        .acaoExcluir = kAcaoExcluirCfgFormula,
                                        .marcaExclusao = "EXCLUIR=1",
                                        .inserir = true}}},
    .verificaSelecao = "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações",
               .caption = "Configurador Regra Demonstrativo DFC",
               .controlaDireito = false}},
};

// Null reads as an empty string and other values come trimmed, so the rule checks see no
// difference between a blank cell and an unset one.
std::string TextoCfgFormula(const fw::TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? std::string() : fw::Trim(f.AsString());
}

// Null counts as 0, so an unset EXCLUIR or TIPOSALDONOTEXTO reads as not marked.
long long InteiroCfgFormula(const fw::TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? 0 : f.AsInt64();
}

// Turns a code from a rule into a cell value. "123" becomes 123, while an empty text or one with a
// non-digit, such as "-5" or "1a", becomes null and leaves the cell blank.
Variant CodigoCfgFormula(const std::string& texto) {
    if (texto.empty() || texto.find_first_not_of("0123456789") != std::string::npos) return {};
    return Variant(static_cast<long long>(fw::InteiroOuZero(texto)));
}

bool MarcadaCfgFormula(const fw::TnClientDataSet& ds) {
    return InteiroCfgFormula(ds, "EXCLUIR") == 1;
}

// The reverse of the load in ExecutarProcesso: rebuilds a rule from the grid's current row.
TRegraConta RegraDaLinhaCfgFormula(const fw::TnClientDataSet& ds) {
    TRegraConta r;
    r.Funcao = TextoCfgFormula(ds, "FORMULACONTADRE");
    r.ContaCtb = TextoCfgFormula(ds, "CONTACTB");
    // A code of 0 on a function that takes no history is dropped, and the rule's field stays
    // empty. For a history function the cell is copied even when blank or 0, so that
    // ChecarRegraCfgFormula can refuse it.
    if (InteiroCfgFormula(ds, "CODIGOHISTCTB") > 0 || FuncaoHistoricoRegraConta(r.Funcao))
        r.CodigoHistCtb = TextoCfgFormula(ds, "CODIGOHISTCTB");
    r.OperadorCalculo = TextoCfgFormula(ds, "OPERADORCALCULO");
    r.TipoSaldo = TextoCfgFormula(ds, "TIPOSALDO");
    r.TipoSaldoNoTexto = InteiroCfgFormula(ds, "TIPOSALDONOTEXTO") == 1;
    return r;
}

// Throws at the first broken condition. The account must not be 0, and a history code must be
// there exactly when the function is of the history kind: a history function with a blank code
// reads as 0 and is refused, and so is another function with code 12.
void ChecarRegraCfgFormula(const TRegraConta& r) {
    const bool historico = FuncaoHistoricoRegraConta(r.Funcao);
    const auto hist = fw::InteiroOuZero(r.CodigoHistCtb);
    if (fw::InteiroOuZero(r.ContaCtb) == 0)
        throw fw::ENError("Falha ao salvar a fórmula: é obrigatório informar a Conta Contábil.");
    if (historico && hist <= 0)
        throw fw::ENError(
            "Falha ao salvar a fórmula: há fórmula do tipo Histórico sem a Conta de Histórico informada.");
    if (!historico && hist > 0)
        throw fw::ENError("Falha ao salvar a fórmula: existe Conta de Histórico informada sem uma fórmula do "
                          "tipo Histórico vinculada.");
}

} // namespace

TVornDPDemonstrativoContaDFCCfgFormula::TVornDPDemonstrativoContaDFCCfgFormula(fw::Sessao& s)
    : TnDMPowerParamcxGrid(s, kDeclDPDemonstrativoContaDFCCfgFormula) {}

std::string TVornDPDemonstrativoContaDFCCfgFormula::PegarVerificaSelecao() const {
    return kDeclDPDemonstrativoContaDFCCfgFormula.verificaSelecao;
}

// Wires the grid and its four actions once the base class is configured. The closing SetarAlterado
// has to follow the AddAction calls, because it finds the actions by name and passes over those
// that do not exist yet.
void TVornDPDemonstrativoContaDFCCfgFormula::DepoisConfigurar() {
    TnDMPowerParamcxGrid::DepoisConfigurar();
    DesabilitarActionExecutar();
    SetDBGridReadOnly(false);
    auto& grade = Resultado(kGradeCfgFormula);
    for (const char* campo : {"CODIGOEMPRESA", "CODIGODRE", "CONTADRE", "DESCRCONTADRE"})
        grade.FieldByName(campo).SetReadOnly(true);
    // TIPOSALDO, TIPOSALDONOTEXTO and EXCLUIR are hidden but still take part in saving: the first
    // two go back into the rule, and the last decides whether the row is kept.
    for (const char* campo : {"CODIGOEMPRESA", "CODIGODRE", "TIPOSALDO", "TIPOSALDONOTEXTO", "EXCLUIR"})
        grade.FieldByName(campo).SetVisible(false);
    // AfterEdit makes saving available as soon as editing starts, before the row is posted.
    // Neither event counts while FCarregando is on.
    for (auto evento : {fw::Evento::AfterEdit, fw::Evento::AfterPost})
        grade.SetEvento(evento, [this](fw::TnClientDataSet&) {
            if (!FCarregando) SetarAlterado(true);
        });
    AddAction(kAcaoSalvarCfgFormula, "Salvar Fórmulas", [this](fw::TnAction&) { SalvarFormulas(); });
    // Running the process again reloads the stored formula, which also brings back rows that were
    // marked for removal but not yet saved.
    AddAction(kAcaoCancelarCfgFormula, "Cancelar Alterações", [this](fw::TnAction&) { Executar(); });
    AddAction(kAcaoExcluirCfgFormula, "Excluir Fórmula", [this](fw::TnAction&) { ExcluirFormula(); });
    AddAction(kAcaoNovaCfgFormula, "Novo (F3)", [this](fw::TnAction&) { NovaFuncao(); }).SetAtalho("F3");
    for (const char* acao : {kAcaoSalvarCfgFormula, kAcaoCancelarCfgFormula, kAcaoNovaCfgFormula})
        PublicarAcaoResultado(acao);
    PublicarAcaoResultado(kAcaoExcluirCfgFormula);
    SetarAlterado(false);
}

// Keeps pTeveAlteracao and the save and cancel actions in step. The new and delete actions are
// left out, since they are ways to start a change.
void TVornDPDemonstrativoContaDFCCfgFormula::SetarAlterado(bool alterado) {
    Param("pTeveAlteracao").SetValue(alterado ? "1" : "0");
    for (const char* acao : {kAcaoSalvarCfgFormula, kAcaoCancelarCfgFormula})
        if (auto* a = FindAction(acao)) a->SetEnabled(alterado);
}

// Copies the parameters into the fields that loading, new rows and saving share. Text that is not
// a number becomes 0.
void TVornDPDemonstrativoContaDFCCfgFormula::LerParametros() {
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    FCodigoDRE = fw::InteiroOuZero(texto("pCodigoDRE"));
    FContaDRE = fw::InteiroOuZero(texto("pContaDRE"));
    FCodigoEmpresa = fw::InteiroOuZero(texto("pCodigoEmpresa"));
    FDescriContaDRE = texto("pDescriContaDRE");
    // Reset first, so a run for another company does not inherit "1" from an earlier one. It
    // becomes "1" when the company opts for IFRS and stays "0" when no company is given.
    FTipoSaldo = "0";
    if (FCodigoEmpresa != 0) {
        GetSessao().ExigirEmpresa(FCodigoEmpresa);
        auto& ifrs = fw::ControleOpcaoIFRS(GetSessao());
        ifrs.SetCodigoEmpresa(FCodigoEmpresa);
        if (ifrs.GetEhOptanteIFRS()) FTipoSaldo = "1";
    }
}

// The parameters must be read before the query, which takes its plan and line from them. When
// these match no line, the grid is left empty.
void TVornDPDemonstrativoContaDFCCfgFormula::ExecutarProcesso() {
    TnDMPowerParamcxGrid::ExecutarProcesso();
    LerParametros();
    auto& grade = Resultado(kGradeCfgFormula);
    // Goes on before the grid is emptied and off after the last row, so loading does not enable
    // the save action.
    FCarregando = true;
    grade.EmptyDataSet();
    FFormulaInexata.clear();
    const auto rs =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "select D.CODIGODRE, D.CONTADRE, D.DESCRCONTADRE, D.FORMULACONTADRE from DRE D "
                        "where D.CONTADRE = :pConta and D.CODIGODRE = :pPlano",
                        {Variant(FContaDRE), Variant(FCodigoDRE)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto& f = rs->Valor(i, 3);
        const auto formula = f.IsNull() ? std::string() : f.AsString();
        // Warns at load time, showing the text that the unchanged rules would produce, and keeps
        // the stored one so that SalvarFormulas can ask before replacing it.
        if (!FormulaExataRegraConta(formula)) {
            FFormulaInexata = formula;
            MsgTree(fw::TipoMensagem::Aviso,
                    fmt::format("A fórmula gravada \"{}\" não pode ser mostrada exatamente como regras: "
                                "ao salvar, ela será substituída por \"{}\".",
                                formula,
                                JuntarFormulaRegraConta(SepararFormulaRegraConta(formula, FTipoSaldo))));
        }
        // Code, line and description are read-only to the user: the rows are loaded as a whole.
        const auto regras = SepararFormulaRegraConta(formula, FTipoSaldo);
        // One row per rule: a formula that splits into three rules gives three rows with the same
        // company, plan, line and description.
        grade.AcrescentarLinhas(regras.size(), [&](std::size_t n, std::vector<Variant>& v) {
            const auto& r = regras[n];
            // A rule without a usable balance type gets the company's default. TIPOSALDONOTEXTO
            // travels with it, so the rule rebuilt on saving carries the same flag as the one
            // split from the text.
            const auto tipo = CodigoCfgFormula(r.TipoSaldo);
            v = {Variant(FCodigoEmpresa),
                 rs->Valor(i, 0),
                 rs->Valor(i, 1),
                 rs->Valor(i, 2),
                 CodigoCfgFormula(r.ContaCtb),
                 CodigoCfgFormula(r.CodigoHistCtb),
                 Variant(r.Funcao),
                 tipo.IsNull() ? CodigoCfgFormula(FTipoSaldo) : tipo,
                 Variant(r.TipoSaldoNoTexto ? 1 : 0),
                 Variant(r.OperadorCalculo),
                 Variant(0)};
        });
    }
    FCarregando = false;
    SetarAlterado(false);
    grade.First();
}

// Appends a blank rule, after posting a row still in edit. The plan, line and description come
// from LerParametros, so the process must have run before. The account starts null, and saving is
// refused until it is filled in or the row is marked for removal.
void TVornDPDemonstrativoContaDFCCfgFormula::NovaFuncao() {
    auto& grade = Resultado(kGradeCfgFormula);
    if (grade.EmEdicao()) grade.Post();
    grade.AcrescentarLinhas(1, [this](std::size_t, std::vector<Variant>& v) {
        v = {Variant(FCodigoEmpresa),
             Variant(FCodigoDRE),
             Variant(FContaDRE),
             Variant(FDescriContaDRE),
             Variant(),
             Variant(),
             Variant(),
             CodigoCfgFormula(FTipoSaldo),
             Variant(0),
             Variant(),
             Variant(0)};
    });
    grade.Last();
    SetarAlterado(true);
}

// Marks the current row instead of deleting it; the row leaves the grid after a successful save.
// Going through Edit and Post raises the events that enable saving. On an empty grid, or with a
// row in edit, nothing happens.
void TVornDPDemonstrativoContaDFCCfgFormula::ExcluirFormula() {
    auto& grade = Resultado(kGradeCfgFormula);
    if (grade.IsEmpty() || grade.EmEdicao()) return;
    grade.Edit();
    grade.FieldByName("EXCLUIR").SetValue(Variant(1));
    grade.Post();
}

// The checks and the question to the user come before the update, so a refusal leaves the stored
// text and the marked rows as they were.
bool TVornDPDemonstrativoContaDFCCfgFormula::SalvarFormulas() {
    // Plan 0 means that no usable parameters have been read yet, and the update below would
    // otherwise address plan 0.
    if (FCodigoDRE == 0) LerParametros();
    auto& grade = Resultado(kGradeCfgFormula);
    if (grade.EmEdicao()) grade.Post();
    TnRegraContaArray regras;
    // Rules enter the array in grid order. If all rows are marked the array is empty, the rule
    // checks have nothing to test, and the text is whatever joining no rules gives.
    for (grade.First(); !grade.Eof(); grade.Next())
        if (!MarcadaCfgFormula(grade)) regras.push_back(RegraDaLinhaCfgFormula(grade));
    const auto formula = JuntarFormulaRegraConta(regras);
    for (const auto& r : regras)
        ChecarRegraCfgFormula(r);
    // A returned value is the reason for refusing the formula; an empty one lets the save go on.
    if (const auto motivo = ReferenciasFormulaLinha(GetSessao().GetConexao(), FCodigoDRE, FContaDRE, formula))
        throw fw::ENError("Falha ao salvar a fórmula: " + *motivo);
    // Asked when the stored text was inexact and the new one differs from it. The answer is the
    // index of the button, so 0 is "Sim"; another answer returns false before anything is written.
    if (!FFormulaInexata.empty() && formula != FFormulaInexata &&
        fw::nMessageDlg(fmt::format("A fórmula gravada \"{}\" será substituída por \"{}\". Deseja continuar?",
                                    FFormulaInexata, formula),
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "SubstituirFormulaDRE") != 0)
        return false;
    auto& con = GetSessao().GetConexao();
    try {
        fw::Transacao transacao(con);
        con.ExecuteDirect(
            "update DRE set FORMULACONTADRE = :pFormula where CONTADRE = :pConta and CODIGODRE = "
            ":pPlano",
            {Variant(formula), Variant(FContaDRE), Variant(FCodigoDRE)});
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // The clean-up below is skipped, so the marked rows and FFormulaInexata remain for another
        // attempt.
        throw fw::ENError(
            fmt::format("Problema ao atualizar Fórmula! Mensagem original: {}", fw::TextoErroParaUsuario(e)));
    }
    // The stored text now comes from the rules themselves, so a further save needs no question.
    FFormulaInexata.clear();
    SetarAlterado(false);
    // Keeps grid events raised by the clean-up from turning the change flag back on.
    FCarregando = true;
    // Next is called just for rows that stay: after Delete the following row becomes the current
    // one, and advancing as well would skip it. With A and B marked and C kept, the loop deletes
    // A, deletes B and then steps past C.
    for (grade.First(); !grade.Eof();)
        if (MarcadaCfgFormula(grade))
            grade.Delete();
        else
            grade.Next();
    FCarregando = false;
    grade.First();
    return true;
}

// Registers the class during static initialisation, and must stay below the declaration it reads.
static const fw::RegistrarClasse<TVornDPDemonstrativoContaDFCCfgFormula> regDPDemonstrativoContaDFCCfgFormula{
    kClasseDPDemonstrativoContaDFCCfgFormula, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDemonstrativoContaDFCCfgFormula, kClasseDPDemonstrativoContaDFCCfgFormula)};

} // namespace vorn
