/*
 * Declares and validates the header of a group's chart of accounts. The declaration is built in
 * steps: fixed properties first, then the fields, some of them made in a loop or by a helper, and
 * last the database columns of the fields that are required only on screen. On save, the base
 * checks run before two rules that involve more than one field or table: the mask is locked once
 * accounts exist, and the three statement plans must differ. Writing or deleting a header also
 * clears the configuration that consolidation uses.
 */
#include "core/closing_groups/holding/VornDMPlanoGrupoEmpresaCfg_U.h"

#include "framework/accounting/PlanoConsolidado.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <string>

namespace vorn {
namespace {

constexpr const char* kCategoriaDMPlanoGrupoEmpresaCfg = "01 Cadastros\\03 Grupo de Empresas - Holding";

// Makes the nature field of one account group: 5 gives NATUREZAGRUPO5 with default 1 (Devedora),
// as 5 % 2 is 1, and 6 gives NATUREZAGRUPO6 with default -1 (Credora). The defaults must be values
// of listaValores.
fw::CampoTela NaturezaGrupoDMPlanoGrupoEmpresaCfg(int grupo) {
    const auto numero = std::to_string(grupo);
    return fw::CampoDefinido("NATUREZAGRUPO" + numero,
                             {.caption = "Natureza Grupo " + numero,
                              .tipo = fw::TipoCampo::Smallint,
                              .required = true,
                              // Groups 3, 5, 7 and 9 are debit by default, 4, 6 and 8 credit.
                              .padrao = fw::Variant(grupo % 2 == 1 ? 1 : -1),
                              .listaValores = "Devedora=1;Credora=-1"});
}

// The three statement plans are looked up in the same way, by CodigoDRE, but each from its own
// column. For CODIGODFCD, camposChave is "CodigoDRE" and camposLigacao is "CODIGODFCD".
fw::CampoTela PlanoDemonstracaoDMPlanoGrupoEmpresaCfg(std::string nome, std::string caption,
                                                      std::string hint) {
    auto def = fw::GetDefinicao("CODIGODRE");
    def.caption = std::move(caption);
    def.hint = std::move(hint);
    def.camposChave = "CodigoDRE";
    // Copies nome, which is moved away only in the return below; the order matters.
    def.camposLigacao = nome;
    return fw::CampoDefinido(std::move(nome), std::move(def));
}

fw::DeclaracaoTela MontarDeclaracaoDMPlanoGrupoEmpresaCfg() {
    fw::DeclaracaoTela d{
        .tabela = "PLANOGRUPOEMPRESACFG",
        .caption = "Plano de Contas por Grupo de Empresas - Holding",
        .chave = "CODIGOPLANOGRUPOEMP",
        .detalhes = {{.classe = "TVornDMPlanoGrupoEmpresaContas", .camposLigacao = "CODIGOPLANOGRUPOEMP"}},
        .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\01 Cadastros",
                   .caption = "Plano de Contas",
                   .ordem = 5,
                   .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional",
                   .classeWizard = "TVornDPWizardGrupoEmpHolding"}},
    };
    // Codes run from 1 to 9999 and are proposed automatically. As 0 is out of range, no chart made
    // on this screen has the code 0.
    auto codigo = fw::GetDefinicao("CODIGOPLANOGRUPOEMP");
    codigo.caption = "Código";
    codigo.hint = "Informe o código do plano grupo de empresas";
    codigo.required = true;
    codigo.minimo = fw::Variant(1);
    codigo.maximo = fw::Variant(9999);
    codigo.autoIncrementar = true;
    d.campos.push_back(fw::CampoDefinido("CODIGOPLANOGRUPOEMP", std::move(codigo)));
    d.campos.push_back(fw::CampoDefinido(
        "DESCRPLANOGRUPOEMP", {.caption = "Descrição",
                               .hint = "Informe a descrição do plano de contas do grupo de empresas",
                               .tipo = fw::TipoCampo::String,
                               .tamanho = 50,
                               .required = true}));
    d.campos.push_back(fw::CampoDefinido(
        "MASCCLASSIFPLANO",
        {.caption = "Máscara Classificação",
         .hint = "Informe a máscara para classificação das contas do plano",
         .tipo = fw::TipoCampo::String,
         .tamanho = 30,
         .required = true,
         .caracteresAceitos = "9.",
         // Open only while the chart has no accounts.
         .regras = {.habilitado = "EXTERNO(\"USAPLANOCONTASHOLDING\" , [CODIGOPLANOGRUPOEMP])"}}));
    // Adds seven fields, NATUREZAGRUPO3 to NATUREZAGRUPO9. They must be added before the loop that
    // sets the columns, which finds them by name.
    for (int grupo = 3; grupo <= 9; ++grupo)
        d.campos.push_back(NaturezaGrupoDMPlanoGrupoEmpresaCfg(grupo));
    d.campos.push_back(PlanoDemonstracaoDMPlanoGrupoEmpresaCfg(
        "CODIGODRE", "DRE", "Informe o código da demonstração do resultado"));
    d.campos.push_back(PlanoDemonstracaoDMPlanoGrupoEmpresaCfg(
        "CODIGODFCD", "DFCD", "Informe o código do demonstrativo de fluxo de caixa direto"));
    d.campos.push_back(PlanoDemonstracaoDMPlanoGrupoEmpresaCfg(
        "CODIGODFCI", "DFCI", "Informe o código do demonstrativo de fluxo de caixa indireto"));
    // Required on screen only: the columns take empty values, so charts written by other steps load.
    for (auto& c : d.campos) {
        // The column repeats the field's length of 50, so the two must be changed together; the
        // same goes for the mask's 30 below.
        if (c.nome == "DESCRPLANOGRUPOEMP")
            c.coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 50, .notNull = false};
        if (c.nome == "MASCCLASSIFPLANO")
            c.coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 30, .notNull = false};
        // The prefix covers all seven nature fields, so a group added to the loop above gets its
        // column without a change here.
        if (c.nome.starts_with("NATUREZAGRUPO"))
            c.coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false};
    }
    return d;
}

// Built once and placed before the registration at the end of the file, which reads it during
// start-up.
const fw::DeclaracaoTela kDeclDMPlanoGrupoEmpresaCfg = MontarDeclaracaoDMPlanoGrupoEmpresaCfg();

// Lets the statement codes be compared as plain integers. The caller must still test for null,
// because two empty fields both give 0.
int CodigoOuZeroDMPlanoGrupoEmpresaCfg(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInteger();
}

} // namespace

TVornDMPlanoGrupoEmpresaCfg::TVornDMPlanoGrupoEmpresaCfg(fw::Sessao& sessao,
                                                         const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao) {}

void TVornDMPlanoGrupoEmpresaCfg::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    ValidarMascara();
    ValidarDemonstracoesDistintas();
}

// A mask defines how the accounts' classifications are laid out, so changing it under saved
// accounts would leave them in the old layout. The screen rule already closes the field; this
// check decides at the moment of saving, when accounts may have been added since the screen was
// opened.
void TVornDMPlanoGrupoEmpresaCfg::ValidarMascara() {
    auto& ds = CDS();
    const auto& mascara = ds.FieldByName("MASCCLASSIFPLANO");
    // A new chart may take whatever mask it is given, and an edit that leaves the mask as it was
    // passes without a query.
    if (ds.State() != fw::EstadoDataSet::Edit || mascara.AsString() == mascara.OldValue().AsString()) return;
    // Read from the database: the accounts saved by any session count.
    if (GetSessao().SQL().PegarTemRegistro("PLANOGRUPOEMPRESACONTAS", "CODIGOPLANOGRUPOEMP",
                                           "CODIGOPLANOGRUPOEMP = :pPlano",
                                           {ds.FieldByName("CODIGOPLANOGRUPOEMP").Value()}))
        throw fw::EnField("MASCCLASSIFPLANO", std::string(kMsgMascaraPlanoGrupoComContas));
}

void TVornDMPlanoGrupoEmpresaCfg::ValidarDemonstracoesDistintas() {
    auto& ds = CDS();
    const auto& dre = ds.FieldByName("CODIGODRE");
    const int codigoDre = CodigoOuZeroDMPlanoGrupoEmpresaCfg(dre);
    const int dfcd = CodigoOuZeroDMPlanoGrupoEmpresaCfg(ds.FieldByName("CODIGODFCD"));
    const int dfci = CodigoOuZeroDMPlanoGrupoEmpresaCfg(ds.FieldByName("CODIGODFCI"));
    // Compares the three pairs. With DRE 5, DFCD empty and DFCI 5 the codes are 5, 0 and 5, and
    // the second pair matches. With all three empty the codes are all 0, and the null tests keep
    // them from counting as equal, so a chart may have no statements.
    const bool repetido = (!dre.IsNull() && codigoDre == dfcd) || (!dre.IsNull() && codigoDre == dfci) ||
                          (!ds.FieldByName("CODIGODFCD").IsNull() && dfcd == dfci);
    // Whichever pair repeats, the error is attached to CODIGODRE.
    if (repetido) throw fw::EnField("CODIGODRE", std::string(kMsgDemonstracoesPlanoGrupoIguais));
}

void TVornDMPlanoGrupoEmpresaCfg::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    // Without this, consolidation could go on using natures read before the change.
    fw::PlanoConsolidado(GetSessao()).LimparCfg();
}

// A deletion needs the same clearing as a write, so that the settings of a chart that is gone are
// not kept.
void TVornDMPlanoGrupoEmpresaCfg::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    fw::PlanoConsolidado(GetSessao()).LimparCfg();
}

static const fw::RegistrarCadastro<TVornDMPlanoGrupoEmpresaCfg> regDMPlanoGrupoEmpresaCfg{
    "TVornDMPlanoGrupoEmpresaCfg", kDeclDMPlanoGrupoEmpresaCfg};
// Fields of the dictionary's group-chart type look their chart up here.
static const fw::RegistroLigacao ligacaoDMPlanoGrupoEmpresaCfg{
    "CODIGOPLANOGRUPOEMP",
    {.classeConsulta = "VornDCPlanoGrupoEmpresaCfg",
     .classeCadastro = "VornDMPlanoGrupoEmpresaCfg",
     .camposChave = "CodigoPlanoGrupoEmp",
     .campoResultado = "DescrPlanoGrupoEmp"}};

} // namespace vorn
