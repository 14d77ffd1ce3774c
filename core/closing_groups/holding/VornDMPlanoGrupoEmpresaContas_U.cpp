/*
 * Maintains the accounts of a group chart, whose classifications form a tree of title and analytic
 * accounts. Typed text is formatted with the chart's mask, which is kept in memory until the chart
 * changes. A classification checker, classificacao_, holds the tree rules: it is loaded on each
 * fetch, asked before a post or a delete, and told of the result after the post or once the delete
 * is committed. The classification held before an edit is remembered from AfterEdit until the post
 * or cancel, so that the checker can compare old and new. Two further actions open the imports
 * from other charts.
 */
#include "core/closing_groups/holding/VornDMPlanoGrupoEmpresaContas_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/VornValidacaoCfgPlano_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

using fw::EstadoDataSet;
using fw::Evento;

// The declaration, the checker's set-up and the event handlers share these names, so a renamed
// column is changed in one place; the key, order and index lists spell the names out and must
// follow.
constexpr const char* kPlanoDMPlanoGrupoEmpresaContas = "CODIGOPLANOGRUPOEMP";
constexpr const char* kContaDMPlanoGrupoEmpresaContas = "CODIGOCONTAGRUPOEMP";
constexpr const char* kClassifDMPlanoGrupoEmpresaContas = "CLASSIFCONTA";
constexpr const char* kTipoDMPlanoGrupoEmpresaContas = "TIPOCONTA";

// Accounts are identified by their code but listed by classification, which puts an account after
// its title. The tree takes TIPOCONTA "1" as a title account, the same value as Sintética in the
// field's list, so the two must agree.
fw::DeclaracaoTela MontarDeclaracaoDMPlanoGrupoEmpresaContas() {
    fw::DeclaracaoTela d{
        .tabela = "PLANOGRUPOEMPRESACONTAS",
        .caption = "Contas do Plano de Contas por Grupo de Empresas",
        .chave = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP",
        .ordem = "CODIGOPLANOGRUPOEMP;CLASSIFCONTA",
        // The kind beside the key: a relation save checks its group accounts' kinds from this index alone.
        .indicesBanco = {{.nome = "IX_PLANOGRUPOEMPRESACONTAS_CLASSIF",
                          .colunas = {"CODIGOPLANOGRUPOEMP", "CLASSIFCONTA"}},
                         {.nome = "IX_PLANOGRUPOEMPRESACONTAS_TIPO",
                          .colunas = {"CODIGOPLANOGRUPOEMP", "CODIGOCONTAGRUPOEMP", "TIPOCONTA"}}},
        .menus = {{.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding",
                   .caption = "Contas do Plano",
                   .criarMenu = false,
                   .acaoPai = "actTVornDMPlanoGrupoEmpresaCfg"}},
        // Fields of the dictionary's group-account type look their account up here, and a delete asks
        // where the account is used through it.
        .consulta =
            fw::ConsultaTela{
                .classe = "TVornDCPlanoGrupoEmpresaContas",
                .menus = {fw::EntradaConsulta(
                    {.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Prael, fw::ModuloSistema::Lomba},
                     .categoria = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta",
                     .caption = "Contas do Plano",
                     .ordem = 0})},
                .tipos = {"CODIGOCONTAGRUPOEMP"},
                .campoResultado = "DescrConta",
                .camposChave = "CodigoPlanoGrupoEmp;CodigoContaGrupoEmp"},
        .arvore = fw::ArvoreTela{.campoClassificacao = kClassifDMPlanoGrupoEmpresaContas,
                                 .campoSintetico = kTipoDMPlanoGrupoEmpresaContas,
                                 .valorSintetico = "1"},
    };
    // Account codes go up to 9999999999, beyond the 2147483647 that a 32-bit integer holds; hence
    // the Largeint type and the 64-bit limits.
    d.campos = {
        {.nome = kPlanoDMPlanoGrupoEmpresaContas, .required = true, .visible = false},
        fw::CampoDefinido(kContaDMPlanoGrupoEmpresaContas,
                          {.caption = "Código Conta",
                           .hint = "Informe o código da conta do plano por grupo de empresas",
                           .tipo = fw::TipoCampo::Largeint,
                           .tamanho = 10,
                           .required = true,
                           .minimo = fw::Variant(std::int64_t{1}),
                           .maximo = fw::Variant(std::int64_t{9999999999})}),
        fw::CampoDefinido(kClassifDMPlanoGrupoEmpresaContas,
                          {.caption = "Classificação",
                           .hint = "Informe a classificação da conta",
                           .tipo = fw::TipoCampo::String,
                           .tamanho = 30,
                           .required = true,
                           .caracteresAceitos = "0123456789.",
                           // The browser lays the text out as typed.
                           .regras = {.mascara = "EXTERNO(\"PEGARMASCARACFGGRUPOEMPHOLD\", "
                                                 "[CODIGOPLANOGRUPOEMP])"}}),
        fw::CampoDefinido("DESCRCONTA", {.caption = "Descrição",
                                         .hint = "Informe a descrição da conta",
                                         .tipo = fw::TipoCampo::String,
                                         .tamanho = 50,
                                         .required = true}),
        fw::CampoDefinido(kTipoDMPlanoGrupoEmpresaContas, {.caption = "Tipo",
                                                           .hint = "Informe o tipo da conta",
                                                           .tipo = fw::TipoCampo::Smallint,
                                                           .required = true,
                                                           .listaValores = "Sintética=1;Analítica=2"}),
    };
    // Required on screen only: the columns take empty values, so accounts written by other steps load.
    for (auto& c : d.campos) {
        // The lengths 30 and 50 repeat those of the fields above and must change with them.
        if (c.nome == kClassifDMPlanoGrupoEmpresaContas)
            c.coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 30, .notNull = false};
        if (c.nome == "DESCRCONTA")
            c.coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 50, .notNull = false};
        if (c.nome == kTipoDMPlanoGrupoEmpresaContas)
            c.coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false};
    }
    return d;
}

// Placed before the registration that reads it, as objects in one file are initialised from top to
// bottom.
const fw::DeclaracaoTela kDeclDMPlanoGrupoEmpresaContas = MontarDeclaracaoDMPlanoGrupoEmpresaContas();

// Describes one import action; classe is the name under which the process to open is registered.
// The members point to string literals, which last as long as the program.
struct AcaoImportacaoDMPlanoGrupoEmpresaContas {
    const char* nome;
    const char* caption;
    const char* hint;
    const char* atalho;
    const char* classe;
};

// A new import needs only a row here, because CriarAcoesImportacao makes one action for each
// entry.
constexpr AcaoImportacaoDMPlanoGrupoEmpresaContas kAcoesImportacaoDMPlanoGrupoEmpresaContas[] = {
    {"nActImportarPlanoPadrao", "Importar Plano Padrao",
     "Importar plano padrão para o plano do grupo de empresas", "Ctrl+P",
     "TVornDPImportarPlanoPadraoParaGrupoEmpresa"},
    {"nActImportarPlanoEspecifico", "Importar Plano Específico",
     "Importar plano específico para o plano do grupo de empresas", "Ctrl+E",
     "TVornDPImportarPlanoEspecificoParaGrupoEmpresa"},
};

} // namespace

// Tells the checker which table and columns to work on and which tree rules to apply. The rules
// are fixed here, while the saved accounts are loaded later, by FetchRegistros.
TVornDMPlanoGrupoEmpresaContas::TVornDMPlanoGrupoEmpresaContas(fw::Sessao& sessao,
                                                               const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao) {
    classificacao_.SetCampoClassificacao(kClassifDMPlanoGrupoEmpresaContas);
    classificacao_.SetCampoTipo(kTipoDMPlanoGrupoEmpresaContas);
    // The chart is the outer key: classifications are compared within one chart, so two charts may
    // both have an account "1". ChavesLinha must give its values in the order of this list.
    classificacao_.SetCamposChaveEstrangeira({kPlanoDMPlanoGrupoEmpresaContas});
    classificacao_.SetCamposChaveLocal({kContaDMPlanoGrupoEmpresaContas});
    classificacao_.SetTabela("PLANOGRUPOEMPRESACONTAS");
    classificacao_.SetPrimeiroNivel1(true);
    // A first-level account must be a title, as the PrimeiroNivelTitulo message below says.
    classificacao_.SetPrimeiroNivelAnalitico(false);
    using enum fw::MensagemClassificacao;
    // These texts reach the user: when a deletion is refused, ChecarExclusao passes the
    // exception's text on as the field's error.
    classificacao_.SetMensagem(ContaExistente, "Conta existente!");
    classificacao_.SetMensagem(FaltaTituloNivelAnterior, "Falta conta título nivel anterior!");
    classificacao_.SetMensagem(PrimeiroNivelTitulo, "Contas c/ 1 nível devem ser Título!");
    classificacao_.SetMensagem(FaltaContaTitulo, "Falta conta título!");
    classificacao_.SetMensagem(ContaNaoEncontrada, "Conta não encontrada!");
    classificacao_.SetMensagem(ClassificacaoDeTitulo, "Classificação já existe para conta título!");
    classificacao_.SetMensagem(ContaComSubordinadas, "Conta com subordinadas no plano!");
}

// The base step runs first, since LigarEventos looks the fields up by name and needs them to be
// there.
void TVornDMPlanoGrupoEmpresaContas::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    LigarEventos();
    CriarAcoesImportacao();
}

void TVornDMPlanoGrupoEmpresaContas::CriarAcoesImportacao() {
    for (const auto& a : kAcoesImportacaoDMPlanoGrupoEmpresaContas) {
        // The callback hands the action's parameters to the process that was opened, matching each
        // by its alias.
        auto acao = std::make_unique<fw::TnActAbrirProcesso>(
            a.nome, a.caption, a.classe,
            [](fw::TnDM& processo, const fw::TnActAbrirProcesso::ParametrosProcesso& parametros) {
                auto* painel = dynamic_cast<fw::TnDMPowerParam*>(&processo);
                // A process that is not a TnDMPowerParam takes no parameters, so it opens without
                // them.
                if (!painel) return;
                for (const auto& [alias, texto] : parametros)
                    painel->Param(alias).SetValue(texto);
            });
        acao->SetHint(a.hint);
        acao->SetAtalho(a.atalho);
        acao->SetControlaDireito(false);
        // The chart of the current account; an empty chart has none and the process asks for it.
        acao->SetLigacaoMestre(CDS(), kPlanoDMPlanoGrupoEmpresaContas, "pCodigoPlanoGrupoEmp");
        // Must come last: the move leaves acao empty, so a setting applied after it would
        // dereference a null pointer.
        Acoes().Add(std::move(acao));
    }
}

// Ties the checks to the life of a row: insert or edit prepares the old classification and the
// mask, BeforePost checks, and AfterPost updates the checker. The handlers capture this, so they
// rely on the object outliving their use.
void TVornDMPlanoGrupoEmpresaContas::LigarEventos() {
    auto& ds = CDS();
    ds.FieldByName(kClassifDMPlanoGrupoEmpresaContas)
        .SetOnSetText(
            [this](fw::TnField& campo, const std::string& texto) { ClassificacaoDigitada(campo, texto); });
    fw::DepoisDoEvento(ds, Evento::AfterInsert, [this] {
        // A new row has no earlier classification. A value left over here would make the checks
        // treat the insert as a change of another account.
        classifAntesEdicao_.reset();
        CarregarMascara();
    });
    fw::DepoisDoEvento(ds, Evento::AfterEdit, [this] {
        // Taken as soon as editing starts, while the field still holds the text it had before the
        // user changes it.
        classifAntesEdicao_ = CDS().FieldByName(kClassifDMPlanoGrupoEmpresaContas).AsString();
        CarregarMascara();
    });
    // The chart may be set after the row is inserted (a detail row takes it from its header).
    fw::DepoisDaAlteracao(ds.FieldByName(kPlanoDMPlanoGrupoEmpresaContas), [this] { CarregarMascara(); });
    fw::DepoisDoEvento(ds, Evento::BeforePost, [this] { ChecarAoPostar(); });
    fw::DepoisDoEvento(ds, Evento::AfterPost, [this] { SincronizarAposPostar(); });
    // A cancelled edit changes nothing in the checker, so only the remembered text is dropped.
    fw::DepoisDoEvento(ds, Evento::AfterCancel, [this] { classifAntesEdicao_.reset(); });
    fw::DepoisDoEvento(ds, Evento::BeforeDelete, [this] { ChecarExclusao(); });
}

void TVornDMPlanoGrupoEmpresaContas::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                                    const std::vector<fw::Variant>& valores) {
    TnDMClientDataSet::FetchRegistros(filtro, ordem, valores);
    // The checker reads the saved accounts again: an import may have added some.
    classificacao_.Carregar(GetSessao().GetConexao());
}

// Keeps the mask of the current row's chart in mascaraPlano_ and queries only when the chart
// differs from planoMascara_. Rows of chart 3 cost one query in a run; moving to a row of chart 4
// costs another. A row without a chart gets an empty mask and no query.
void TVornDMPlanoGrupoEmpresaContas::CarregarMascara() {
    const auto& campo = CDS().FieldByName(kPlanoDMPlanoGrupoEmpresaContas);
    const auto plano = campo.IsNull() ? std::string{} : campo.AsString();
    // An optional without a value means that no mask was loaded yet, which differs from an empty
    // text, the mark of a row without a chart.
    if (planoMascara_ && *planoMascara_ == plano) return;
    mascaraPlano_ = campo.IsNull() ? std::string{}
                                   : GetSessao()
                                         .SQL()
                                         .PegarValorCampo("PLANOGRUPOEMPRESACFG", "MASCCLASSIFPLANO",
                                                          "CODIGOPLANOGRUPOEMP = :pPlano", {campo.Value()})
                                         .AsString();
    // Set only after the read: if the query throws, the old mark stays and the next call tries
    // again.
    planoMascara_ = plano;
}

// Turns typed text into the stored classification. The mask is brought up to date first, because
// the text is formatted against it, and a text that does not fit becomes an error on the
// classification field.
void TVornDMPlanoGrupoEmpresaContas::ClassificacaoDigitada(fw::TnField& campo, const std::string& texto) {
    CarregarMascara();
    try {
        campo.SetValue(fw::Variant(fw::FormatarClassificacaoDigitada(mascaraPlano_, texto)));
    } catch (const fw::EClassificacaoInvalida& e) {
        throw fw::EnField(kClassifDMPlanoGrupoEmpresaContas, e.what());
    }
}

// Being const, it cannot load the mask itself. It uses the one left by the insert, edit or
// chart-change handlers, so those must have run for the current row.
std::string TVornDMPlanoGrupoEmpresaContas::ClassifContaDoKeyUp(std::uint16_t teclaVirtual,
                                                                std::string_view texto) const {
    return fw::TeclaClassificacao(teclaVirtual, texto, mascaraPlano_);
}

// The foreign key values of the current row: just the chart, matching the list given to
// SetCamposChaveEstrangeira.
fw::TnClassification::Chaves TVornDMPlanoGrupoEmpresaContas::ChavesLinha() {
    return {CDS().FieldByName(kPlanoDMPlanoGrupoEmpresaContas).Value()};
}

void TVornDMPlanoGrupoEmpresaContas::ChecarAoPostar() {
    const auto& ds = CDS();
    const auto& classif = ds.FieldByName(kClassifDMPlanoGrupoEmpresaContas);
    // On an edit from "1.01" to "1.02" the checker gets both texts, the first remembered by
    // AfterEdit. If none was remembered, as on an insert, the field's old value stands in. Only
    // kTipoAnalitica counts as analytic; other kinds are handled as titles.
    fw::ChecarClassificacaoAoPostar(
        classificacao_, kClassifDMPlanoGrupoEmpresaContas, ds.State() == EstadoDataSet::Insert,
        classifAntesEdicao_.value_or(classif.OldValue().AsString()), classif.AsString(),
        ds.FieldByName(kTipoDMPlanoGrupoEmpresaContas).AsInteger() == fw::TnClassification::kTipoAnalitica,
        ChavesLinha());
}

void TVornDMPlanoGrupoEmpresaContas::SincronizarAposPostar() {
    const auto& ds = CDS();
    // Passes the optional itself, not a text in its place, so that an empty one tells an inserted
    // account from an edited one.
    fw::SincronizarClassificacaoAposPostar(
        classificacao_, kClassifDMPlanoGrupoEmpresaContas, classifAntesEdicao_,
        ds.FieldByName(kClassifDMPlanoGrupoEmpresaContas).AsString(),
        ds.FieldByName(kTipoDMPlanoGrupoEmpresaContas).AsInteger() == fw::TnClassification::kTipoAnalitica,
        ChavesLinha());
    // Cleared only after the call above has used it, so that the next post does not start from
    // this row's old classification.
    classifAntesEdicao_.reset();
}

// Runs before the row is removed, so an exception here keeps the account. The checker's own
// exception is turned into a field error, as for typed text.
void TVornDMPlanoGrupoEmpresaContas::ChecarExclusao() {
    try {
        classificacao_.CheckDelete(CDS().FieldByName(kClassifDMPlanoGrupoEmpresaContas).AsString(),
                                   ChavesLinha());
    } catch (const fw::EClassificacaoInvalida& e) {
        throw fw::EnField(kClassifDMPlanoGrupoEmpresaContas, e.what());
    }
}

// The account leaves the checker in two steps: its classification and chart are read now, from the
// change being applied, and used after the commit. If the transaction is rolled back, the checker
// still knows the account, which is still in the table.
void TVornDMPlanoGrupoEmpresaContas::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    // The checker forgets the account only once the delete is committed.
    GetSessao().GetConexao().DepoisConfirmar(
        donoDepoisConfirmar_,
        [this,
         classif = provider.PegarValorDelta(alteracao, kClassifDMPlanoGrupoEmpresaContas, true).AsString(),
         plano = provider.PegarValorDelta(alteracao, kPlanoDMPlanoGrupoEmpresaContas, true)] {
            // Uses the captured copies only, because the delta belongs to the save in progress and
            // may be gone by the time this runs.
            classificacao_.SincroDeletar(classif, {plano});
        });
}

static const fw::RegistrarCadastro<TVornDMPlanoGrupoEmpresaContas> regDMPlanoGrupoEmpresaContas{
    "TVornDMPlanoGrupoEmpresaContas", kDeclDMPlanoGrupoEmpresaContas};
// What names a group account: its definitions go with it, a relation or a statement line keeps it.
static const fw::RegistrarUso usoDEFPLANOGRUPOEMPConta{{.tipo = "CODIGOCONTAGRUPOEMP",
                                                        .tabela = "DEFPLANOGRUPOEMP",
                                                        .colunas = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP",
                                                        .acao = fw::AcaoUso::Excluir}};
// Both columns are needed to find a use, as the same account code may exist in several charts. The
// descricao says in the user's terms what still refers to the account.
static const fw::RegistrarUso usoPLANOGRUPOEMPRELACPADRAOConta{
    {.tipo = "CODIGOCONTAGRUPOEMP",
     .tabela = "PLANOGRUPOEMPRELACPADRAO",
     .colunas = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP",
     .descricao = "relacionamentos com o plano padrão"}};
} // namespace vorn
