/*
 * Declares and runs the maintenance of standard-chart accounts, from typing a classification to
 * deleting an account in the companies that follow the chart. Dataset events wired in LigarEventos
 * drive the interactive part: typing applies the group's mask, and a change proposes the balance
 * nature and opens or closes statement lines. The getters share one configuration cache keyed by
 * chart code, which is read again when the current record belongs to another chart. Posting goes
 * through the classification check and ValidarDado, deleting through ChecarExclusao and then
 * SincroDeletar. The tree checker in classificacao_ is loaded after each fetch and updated after
 * posts and committed deletes, so it must follow the saved data.
 */
#include "core/standard_chart/VornDMPlanoPadrao_U.h"
#include "core/standard_chart/VornDCPlanoPadrao_U.h"
#include "framework/data/UsosReferencia.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/ContaPlanoContas.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/TiposWeb.h"

#include <cctype>
#include <fmt/format.h>

namespace vorn {

using fw::EstadoDataSet;
using fw::Evento;
using fw::TnClientDataSet;
using fw::TnField;
using fw::Variant;

namespace {

constexpr const char* kClasseDMPlanoPadrao = "TVornDMPlanoPadrao";
constexpr const char* kCodigoPadrao = "CODIGOPADRAO";
constexpr const char* kContaCtb = "CONTACTB";
constexpr const char* kClassif = "CLASSIFCONTA";

constexpr const char* kMsgForaIntervalo = "A conta está fora do intervalo de contas do plano padrão!";
constexpr const char* kMsgConfirmaExclusao = "Confirma a exclusão da conta do plano de contas padrão?";
constexpr const char* kMsgSubordinadasPlanoEspec =
    "Não é possível excluir a conta: há empresas que seguem este plano padrão com contas subordinadas a ela!";
constexpr const char* kMsgUsadaCfgCliFor =
    "Não é possível excluir a conta: ela é a classificação de clientes ou fornecedores de um plano padrão!";
constexpr const char* kMsgUsadaComoSubConta =
    "Não é possível excluir a conta: ela é subconta correlata de outra conta do plano padrão!";
constexpr const char* kMsgImobilizado =
    "Não é possível modificar informações sobre o imobilizado em contas contábeis que contenham algum "
    "lançamento no módulo Patrimonial!";
constexpr const char* kMsgTipoComLancamentos =
    "Não é possível modificar Tipo da conta contábil com lançamentos!";

// Detail registers of a standard account, in tab order; each appears once its class is registered.
constexpr const char* kDetalhes[] = {"TVornDMCalcPlanoPadrao", "TVornDMPlanoPadraoDescr",
                                     "TVornDMPlanoPadraoIdioma", "TVornDMPlanoPadraoPlanoRefer",
                                     "TVornDMPlanoPadraoSubConta"};
constexpr const char* kDetalheGrupoEmpresas = "TVornDMPlanoGrupoEmpRelacPadrao";

// Columns the screen requires but the table takes empty: rows written by older steps and imports keep
// loading.
struct ColunaAnulavelPlanoPadrao {
    std::string_view nome;
    fw::TipoColuna tipo;
    // Stays 0 for the Smallint and DateTime entries; the text entries give a length, such as 30
    // for APELIDOCONTA.
    int tamanho = 0;
};
constexpr ColunaAnulavelPlanoPadrao kColunasAnulaveisPlanoPadrao[] = {
    {"EMITIRBALANCO", fw::TipoColuna::Smallint},       {"NATURSALDO", fw::TipoColuna::Smallint},
    {"CTRLSALDO", fw::TipoColuna::Smallint},           {"TIPOCOTACAO", fw::TipoColuna::Smallint},
    {"CONTAIMOB", fw::TipoColuna::Texto, 1},           {"APELIDOCONTA", fw::TipoColuna::Texto, 30},
    {"DATAHORACADAST", fw::TipoColuna::DateTime},      {"TIPOCONTROLECONTABIL", fw::TipoColuna::Texto, 2},
    {"AJUSTEVALORPRESENTE", fw::TipoColuna::Texto, 1}, {"AJUSTEPATRIMONIAL", fw::TipoColuna::Texto, 1},
    {"IMPAIRMENT", fw::TipoColuna::Texto, 1}};

// Puts the two key fields first and then the account fields supplied by the framework, relaxing to
// nullable those listed in kColunasAnulaveisPlanoPadrao. The relaxed column keeps the field's
// other settings, so a field can still be required on screen.
std::vector<fw::CampoTela> CamposPlanoPadrao() {
    std::vector<fw::CampoTela> c;
    auto padrao = fw::GetDefinicao("CODIGOPADRAO");
    padrao.required = true;
    c.push_back({.nome = kCodigoPadrao, .definicao = padrao});
    auto conta = fw::GetDefinicao("CONTACTBPADRAO");
    // The account itself: no lookup into its own table.
    conta.classeConsulta.clear();
    conta.classeCadastro.clear();
    conta.camposChave.clear();
    conta.camposLigacao.clear();
    conta.campoResultado.clear();
    conta.required = true;
    // NovaContaNoGrupo sets its own code, so DMAutoIncrementarCheck suspends this numbering for
    // the record it creates.
    conta.autoIncrementar = true;
    c.push_back({.nome = kContaCtb, .definicao = conta});
    for (auto& campo : fw::CamposConta(fw::TnTipoPlanoConta::ntpcPadrao)) {
        // Matching is by exact name; a listed name that no account field carries has no effect.
        for (const auto& anulavel : kColunasAnulaveisPlanoPadrao)
            if (campo.nome == anulavel.nome)
                campo.coluna =
                    fw::ColunaCampo{.tipo = anulavel.tipo, .tamanho = anulavel.tamanho, .notNull = false};
        c.push_back(std::move(campo));
    }
    return c;
}

// The fields are marked for the lookup before they are moved into the declaration, as campos is
// not usable afterwards. The tree takes TIPOCONTA 1 as the synthetic account, the same value the
// SQL in SugerirNaturezaSaldo filters on.
fw::DeclaracaoTela DeclaracaoDMPlanoPadrao() {
    auto campos = CamposPlanoPadrao();
    for (auto& campo : campos)
        campo.naConsulta = CampoDoDCPlanoPadrao(campo.nome);
    // Named so that the lookup's own query, a derived table, is qualified the same way.
    return {.tabela = "PLANOPADRAO",
            .alias = "t_t",
            .chave = "CODIGOPADRAO;CONTACTB",
            .campos = std::move(campos),
            .textoConfirmacaoExclusao = kMsgConfirmaExclusao,
            .indicesBanco = {{.nome = "IX_PLANOPADRAO_CLASSIF", .colunas = {"CODIGOPADRAO", "CLASSIFCONTA"}}},
            .menus = {{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
                       .caption = "Plano de Contas",
                       .ordem = 10,
                       .atalho = "Shift+Ctrl+R"}},
            .consulta =
                fw::ConsultaTela{
                    .classe = "TVornDCPlanoPadrao",
                    .menus = {fw::EntradaConsulta(
                        {.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                         .caption = "Plano de Contas Padrão"})},
                    .indices = {{.nome = "Código da Conta", .campos = "CODIGOPADRAO;CONTACTB"},
                                {.nome = "Classificação / Descrição", .campos = "CODIGOPADRAO;DESCRCONTA"}},
                    .sql = SqlDCPlanoPadrao(),
                    .tipos = {"CONTACTBPADRAO"},
                    .campoResultado = "DescrConta",
                    .camposChave = "CodigoPadrao;ContaCtb"},
            .arvore = fw::ArvoreTela{
                .campoClassificacao = "CLASSIFCONTA", .campoSintetico = "TIPOCONTA", .valorSintetico = "1"}};
}

// Builds the list for the nine groups in ascending order: "MASCGRUPO" gives "MASCGRUPO1,
// MASCGRUPO2" and so on up to "MASCGRUPO9". Readers of the result depend on that order, since
// position i holds group i + 1.
std::string ColunasGrupo(const char* prefixo) {
    std::string colunas;
    for (int g = 1; g <= 9; ++g)
        colunas += fmt::format("{}{}{}", colunas.empty() ? "" : ", ", prefixo, g);
    return colunas;
}

} // namespace

// ---- Creation and configuration ----

TVornDMPlanoPadrao::TVornDMPlanoPadrao(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao), demCtb_(sessao.GetConexao()) {
    classificacao_.SetCampoClassificacao(kClassif);
    classificacao_.SetCampoTipo("TIPOCONTA");
    // The chart code is what separates one tree from another, so later calls to the checker pass
    // the chart as their one foreign-key value. Adding a field here means extending those value
    // lists in the same order.
    classificacao_.SetCamposChaveEstrangeira({kCodigoPadrao});
    classificacao_.SetCamposChaveLocal({kContaCtb});
    classificacao_.SetTabela("PLANOPADRAO");
    classificacao_.SetPrimeiroNivel1(true);
    classificacao_.SetPrimeiroNivelAnalitico(false);
    // Lets the web client start a new account by group number and get its code back. A call
    // without ANumGrupo becomes group 0, which NovaContaNoGrupo refuses with an error.
    RegistrarMetodo("NovaContaNoGrupo", [this](const nlohmann::json& args) {
        NovaContaNoGrupo(fw::web::ArgumentoJson<int>(args, "ANumGrupo").value_or(0));
        return nlohmann::json{{"CONTACTB", CDS().FieldByName(kContaCtb).AsInt64()}};
    });
}

// The base configuration comes first because LigarEventos looks fields up by name to attach its
// handlers. The cache is cleared before any handler can consult it.
void TVornDMPlanoPadrao::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    LimparCfgPlanoPadrao();
    LigarEventos();
    for (const char* classe : kDetalhes)
        if (fw::AcharClasse(classe)) CriarDetalhe(classe, "CODIGOPADRAO;CONTACTB");
    // The group-chart relation names the standard account under another field.
    if (fw::AcharClasse(kDetalheGrupoEmpresas))
        AddInfoDetalhe(kDetalheGrupoEmpresas, "CODIGOPADRAO;CONTACTB", "CODIGOPADRAO;CONTACTBPADRAO", "",
                       "Plano Grupo de Empresas");
}

// Typing and changing are separate steps: the set-text handler formats what the user typed and
// stores it, while the after-change handlers react to the stored value, whatever wrote it.
void TVornDMPlanoPadrao::LigarEventos() {
    auto& ds = CDS();
    ds.FieldByName(kClassif).SetOnSetText(
        [this](TnField& campo, const std::string& texto) { ClassificacaoDigitada(campo, texto); });
    // Both results depend on the classification's group, so they are refreshed together. The
    // nature is proposed from this event alone: changing TIPOCONTA afterwards does not look for it
    // again.
    fw::DepoisDaAlteracao(ds.FieldByName(kClassif), [this] {
        SugerirNaturezaSaldo();
        HabilitarLinhasDemonstrativos();
    });
    fw::DepoisDaAlteracao(ds.FieldByName(kCodigoPadrao), [this] { HabilitarLinhasDemonstrativos(); });
    fw::DepoisDaAlteracao(ds.FieldByName("DESCRCONTA"), [this] { fw::SugerirApelidoConta(CDS()); });
    fw::DepoisDoEvento(ds, Evento::AfterInsert, [this] {
        // A value left from an earlier edit would otherwise be taken as this new record's previous
        // classification when it is posted.
        classifAntesEdicao_.reset();
        // Imported records keep their own CODIGODRE. For the others the field gets the plan code
        // held by demCtb_, or null when that code is 0 or less.
        if (!EhImportacao()) {
            const int plano = demCtb_.CodigoDemonst(fw::kDemonstDRE);
            fw::GravarAutomatico(CDS().FieldByName("CODIGODRE"), plano > 0 ? Variant(plano) : Variant());
        }
    });
    fw::DepoisDoEvento(ds, Evento::AfterEdit, [this] {
        // Remembers the classification before the user changes it; the check before the post and
        // the tree update after it both compare against this value.
        classifAntesEdicao_ = CDS().FieldByName(kClassif).AsString();
        HabilitarLinhasDemonstrativos();
    });
    fw::DepoisDoEvento(ds, Evento::BeforePost, [this] { ChecarClassificacaoAoPostar(); });
    fw::DepoisDoEvento(ds, Evento::AfterPost, [this] { SincronizarClassificacaoAposPostar(); });
    fw::DepoisDoEvento(ds, Evento::AfterCancel, [this] {
        // A cancelled "Nova Conta no Grupo" must not leave numbering switched off for the next
        // ordinary insert.
        autoContaDesligada_ = false;
        classifAntesEdicao_.reset();
    });
    fw::DepoisDoEvento(ds, Evento::BeforeDelete, [this] { ChecarExclusao(); });
}

void TVornDMPlanoPadrao::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                        const std::vector<Variant>& valores) {
    // Read before the fetch so that codigoContaPadrao_ is current for the Locate below. The
    // checker is loaded after the records, and with no chart (0) the cursor is left where the
    // fetch put it.
    LerPosicaoInicial();
    TnDMClientDataSet::FetchRegistros(filtro, ordem, valores);
    classificacao_.Carregar(GetSessao().GetConexao());
    if (codigoContaPadrao_ > 0) CDS().Locate(kCodigoPadrao, {Variant(codigoContaPadrao_)});
}

// The active company and the chart it follows: the screen opens on that chart's first account.
void TVornDMPlanoPadrao::LerPosicaoInicial() {
    codigoEmpresa_ = static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    // A company without a row in CFGEMPRESACTB, or with no chart in it, yields null, which is kept
    // as 0.
    const auto padrao = GetSessao().SQL().PegarValorCampo(
        "CFGEMPRESACTB", kCodigoPadrao, "CODIGOEMPRESA = :pEmpresa", {Variant(codigoEmpresa_)});
    codigoContaPadrao_ = padrao.IsNull() ? 0 : padrao.AsInt();
}

void TVornDMPlanoPadrao::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    LimparCfgPlanoPadrao();
}

// ---- Configuration cache ----

void TVornDMPlanoPadrao::LimparCfgPlanoPadrao() {
    // Resetting the key as well as the values forces the next getter to query again even for the
    // same chart. The statement plans in demCtb_ go back to chart 0 along with them.
    cfg_ = {};
    chaveCfg_.reset();
    demCtb_.AtualizarDemonstrativosPlanoPadrao(0);
}

// Runs at the start of the getters and queries only when the chart code differs from the cached
// key, so moving between accounts of one chart costs nothing. The key has three states: no value
// before the first read, an empty string when there is no current chart, and otherwise the chart
// code.
void TVornDMPlanoPadrao::CarregarCfgPlanoPadrao() {
    auto& ds = CDS();
    const auto* campo = ds.Active() ? ds.FindField(kCodigoPadrao) : nullptr;
    // With a closed dataset or an empty chart code the getters answer as for a chart without
    // configuration: range 0..0 and no masks, natures or types.
    if (!campo || campo->IsNull()) {
        LimparCfgPlanoPadrao();
        chaveCfg_ = std::string{};
        return;
    }
    const auto chave = campo->AsString();
    if (chaveCfg_ == chave) return;
    cfg_ = {};
    auto& sql = GetSessao().SQL();
    const fw::Valores padrao{campo->Value()};
    const auto faixa =
        sql.PegarValoresCampo("CFGPLANOPADRAO", "CODIGOPADRAO, CONTAINICIAL, CONTAFINAL, PLANOREFER",
                              "CODIGOPADRAO = :pPadrao", padrao);
    // A chart with no configuration row keeps the defaults, but its key is still recorded below,
    // so the missing row is not looked up at each call.
    if (!faixa.empty() && !faixa[0].IsNull()) {
        cfg_.intervaloMin = faixa[1].IsNull() ? 0 : faixa[1].AsInt64();
        cfg_.intervaloMax = faixa[2].IsNull() ? 0 : faixa[2].AsInt64();
        const auto mascaras = sql.PegarValoresCampo("CFGPLANOPADRAO", ColunasGrupo("MASCGRUPO"),
                                                    "CODIGOPADRAO = :pPadrao", padrao);
        const auto naturezas = sql.PegarValoresCampo("CFGPLANOPADRAO", ColunasGrupo("NATURGRUPO"),
                                                     "CODIGOPADRAO = :pPadrao", padrao);
        const auto tipos = sql.PegarValoresCampo("CFGPLANOPADRAO", ColunasGrupo("TIPOGRUPO"),
                                                 "CODIGOPADRAO = :pPadrao", padrao);
        cfg_.mascaras.emplace();
        cfg_.naturezas.emplace();
        cfg_.tipos.emplace();
        // A null mask becomes an empty string, while natures and types stay as Variants so that
        // callers can tell an unset value from 0.
        for (std::size_t i = 0; i < 9; ++i) {
            (*cfg_.mascaras)[i] = mascaras[i].IsNull() ? std::string{} : mascaras[i].AsString();
            (*cfg_.naturezas)[i] = naturezas[i];
            (*cfg_.tipos)[i] = tipos[i];
        }
    }
    chaveCfg_ = chave;
}

std::int64_t TVornDMPlanoPadrao::GetIntervaloMin() {
    CarregarCfgPlanoPadrao();
    return cfg_.intervaloMin;
}

std::int64_t TVornDMPlanoPadrao::GetIntervaloMax() {
    CarregarCfgPlanoPadrao();
    return cfg_.intervaloMax;
}

// The reference points into the cache: a later getter call with the cursor on another chart
// changes what it shows. Copy the value to keep it across a record change. The same holds for the
// natures and types.
const std::optional<std::array<std::string, 9>>& TVornDMPlanoPadrao::GetMascGrupos() {
    CarregarCfgPlanoPadrao();
    return cfg_.mascaras;
}

const std::optional<std::array<Variant, 9>>& TVornDMPlanoPadrao::GetNatuGrupos() {
    CarregarCfgPlanoPadrao();
    return cfg_.naturezas;
}

const std::optional<std::array<Variant, 9>>& TVornDMPlanoPadrao::GetTipoGrupos() {
    CarregarCfgPlanoPadrao();
    return cfg_.tipos;
}

// Group 3 reads index 2. The range test guards the array index, as callers may pass group 0 when a
// text names no group.
std::string TVornDMPlanoPadrao::MascaraDoGrupo(int grupo) {
    const auto& mascaras = GetMascGrupos();
    if (!mascaras || grupo < 1 || grupo > 9) return {};
    return (*mascaras)[static_cast<std::size_t>(grupo - 1)];
}

// With the classification "3.1" the answer is the type at index 2 of the chart's nine. The value
// -1 also covers a group whose type was left empty.
int TVornDMPlanoPadrao::TipoDoGrupo(std::string_view classificacao) {
    const int grupo = fw::NumeroGrupo(classificacao);
    const auto& tipos = GetTipoGrupos();
    if (grupo == 0 || !tipos) return -1;
    const auto& tipo = (*tipos)[static_cast<std::size_t>(grupo - 1)];
    return tipo.IsNull() ? -1 : tipo.AsInt();
}

// ---- Classification ----

void TVornDMPlanoPadrao::ClassificacaoDigitada(TnField& campo, const std::string& texto) {
    // A text that does not begin with a digit is read as group 1.
    const int grupo =
        !texto.empty() && std::isdigit(static_cast<unsigned char>(texto.front())) ? texto.front() - '0' : 1;
    // The formatter's error is turned into a field error so that it is reported on the
    // classification field.
    try {
        campo.SetValue(Variant(fw::FormatarClassificacaoDigitada(MascaraDoGrupo(grupo), texto)));
    } catch (const fw::EClassificacaoInvalida& e) {
        throw fw::EnField(kClassif, e.what());
    }
}

std::string TVornDMPlanoPadrao::ClassifContaDoKeyUp(char32_t tecla, std::string_view texto) {
    const bool digito = tecla >= U'0' && tecla <= U'9';
    // Keys other than digits and separators, such as Backspace, must leave the text untouched, or
    // the mask would undo what the user just removed.
    if (!digito && tecla != U'.' && tecla != U',') return std::string(texto);
    if (!texto.empty() && !std::isdigit(static_cast<unsigned char>(texto.front()))) return std::string(texto);
    // The comma is accepted as a separator but passed on as a dot, the character that divides
    // classification levels.
    return fw::ControlarDigitoClassificacao(tecla == U',' ? U'.' : tecla, texto,
                                            MascaraDoGrupo(fw::NumeroGrupo(texto)));
}

// The nature of the synthetic account with the same classification (analytic accounts), else of the
// parent; a first-level account takes its group's; a classification of group 0 gets nothing.
void TVornDMPlanoPadrao::SugerirNaturezaSaldo() {
    auto& ds = CDS();
    // The nature is only a proposal for new records; reclassifying an existing account keeps the
    // nature it has.
    if (ds.State() != EstadoDataSet::Insert) return;
    const auto classif = ds.FieldByName(kClassif).AsString();
    if (classif.empty()) return;
    std::optional<int> natureza;
    // A dot means the account lies below the first level and has a parent to look up. For an
    // analytic account "1.1.02" the search tries a synthetic "1.1.02" first and then "1.1"; a
    // synthetic account goes straight to "1.1".
    if (classif.find('.') != std::string::npos) {
        // Reads from the table, not from the loaded records. No value comes back both when the
        // synthetic account is missing and when its nature is null, so the caller moves on to the
        // parent in either case.
        const auto ler = [&](const std::string& c) -> std::optional<int> {
            const auto v = GetSessao().SQL().PegarValorCampo(
                "PLANOPADRAO", "NATURSALDO",
                "CODIGOPADRAO = :pPadrao AND TIPOCONTA = 1 AND CLASSIFCONTA = :pClassif",
                {ds.FieldByName(kCodigoPadrao).Value(), Variant(c)});
            if (v.IsNull()) return std::nullopt;
            return v.AsInt();
        };
        if (ds.FieldByName("TIPOCONTA").AsInteger() == fw::kContaAnalitica) natureza = ler(classif);
        if (!natureza) natureza = ler(fw::RetirarUltimoNivelClassificacao(classif));
    } else if (const int grupo = fw::NumeroGrupo(classif); grupo > 0) {
        const auto& naturezas = GetNatuGrupos();
        if (naturezas && !(*naturezas)[0].IsNull() &&
            !(*naturezas)[static_cast<std::size_t>(grupo - 1)].IsNull())
            natureza = (*naturezas)[static_cast<std::size_t>(grupo - 1)].AsInt();
    }
    // When nothing was found the field keeps its present value instead of being cleared.
    if (natureza) ds.FieldByName("NATURSALDO").SetValue(Variant(*natureza));
}

// On the desktop a statement line is open only for a statement the chart uses and whose groups take the
// account's.
void TVornDMPlanoPadrao::HabilitarLinhasDemonstrativos() {
    // In web mode demCtb_ is therefore not refreshed here; ValidarDado refreshes it before the
    // values are applied and checked.
    if (GetSessao().Modo() == fw::ModoExecucao::Web) return;
    auto& ds = CDS();
    if (!ds.Active()) return;
    const auto& padrao = ds.FieldByName(kCodigoPadrao);
    // Must precede the loop, because UsaDemonst answers for the chart last loaded into demCtb_.
    // The group type may be -1, which goes to each statement's comparator like any other type.
    demCtb_.AtualizarDemonstrativosPlanoPadrao(padrao.IsNull() ? 0 : padrao.AsInteger());
    const int tipoGrupo = TipoDoGrupo(ds.FieldByName(kClassif).AsString());
    for (const auto& d : fw::kDemonstrativosConta)
        EdEnabledField(std::string("CONTA") + d.nome,
                       demCtb_.UsaDemonst(d.tipo) &&
                           fw::TnUtilDemonstContabil::PegarComparador(d.tipo)(tipoGrupo));
}

void TVornDMPlanoPadrao::ChecarClassificacaoAoPostar() {
    auto& ds = CDS();
    // The previous classification is the one kept by AfterEdit; where none was kept, the field's
    // old value stands in for it.
    fw::ChecarClassificacaoAoPostar(
        classificacao_, kClassif, ds.State() == EstadoDataSet::Insert,
        classifAntesEdicao_.value_or(ds.FieldByName(kClassif).OldValue().AsString()),
        ds.FieldByName(kClassif).AsString(), ds.FieldByName("TIPOCONTA").AsInteger() == fw::kContaAnalitica,
        {ds.FieldByName(kCodigoPadrao).Value()});
}

void TVornDMPlanoPadrao::SincronizarClassificacaoAposPostar() {
    // Numbering goes back to normal once the record is posted. The remembered classification is
    // cleared only after the checker has used it, so that the next post starts without it.
    autoContaDesligada_ = false;
    auto& ds = CDS();
    fw::SincronizarClassificacaoAposPostar(classificacao_, kClassif, classifAntesEdicao_,
                                           ds.FieldByName(kClassif).AsString(),
                                           ds.FieldByName("TIPOCONTA").AsInteger() == fw::kContaAnalitica,
                                           {ds.FieldByName(kCodigoPadrao).Value()});
    classifAntesEdicao_.reset();
}

// ---- Numbering ----

bool TVornDMPlanoPadrao::DMAutoIncrementarCheck(TnField& campo) {
    // Keeps the automatic numbering from replacing the code chosen for the group. The flag lasts
    // until the post or the cancel, and other fields follow the base rule throughout.
    if (fw::MesmoTexto(campo.Nome(), kContaCtb) && autoContaDesligada_) return false;
    return TnDMClientDataSet::DMAutoIncrementarCheck(campo);
}

// Looks for the next code among accounts whose classification begins with the group digit: for
// group 3 the pattern is "3%". The code is only computed here; nothing is reserved or written.
std::int64_t TVornDMPlanoPadrao::ProximaContaDoGrupo(int grupo) {
    auto& ds = CDS();
    const auto& padrao = ds.FieldByName(kCodigoPadrao);
    // A record that has no chart yet uses the chart of the active company.
    const Variant chart = padrao.IsNull() ? Variant(codigoContaPadrao_) : padrao.Value();
    const auto proxima = GetSessao().SQL().PegarProximoCodigo(
        "PLANOPADRAO", kContaCtb, "CODIGOPADRAO = :pPadrao AND CLASSIFCONTA LIKE :pGrupo", 0, 1,
        {chart, Variant(std::to_string(grupo) + "%")});
    // A result of 1 is read as a group with no accounts, where there is no code to continue from.
    if (proxima == 1)
        throw fw::ENError(
            fmt::format("Nenhuma conta foi cadastrada no grupo {0}! É necessário cadastrar a conta de "
                        "1º nível neste grupo {0} para sugerir a próxima.",
                        grupo));
    // The next code of one group may already belong to another when their numbers run together: if
    // group 1 ends at 199 and group 2 starts at 200, group 1 would be offered 200. The search runs
    // on a clone, not on the dataset being edited.
    auto clone = TnClientDataSet::CloneCDS(ds);
    if (clone->Locate("CODIGOPADRAO;CONTACTB", {chart, Variant(proxima)}))
        throw fw::ENError(
            fmt::format("A conta {} (próxima conta do grupo {}) está sendo usada em outro grupo! Este "
                        "plano padrão não possui intervalos definidos para os grupos.",
                        proxima, grupo));
    return proxima;
}

void TVornDMPlanoPadrao::NovaContaNoGrupo(int grupo) {
    if (grupo < 1 || grupo > 9) throw fw::ENError(fmt::format("Grupo {} inválido: informe de 1 a 9!", grupo));
    auto& ds = CDS();
    const auto& campo = ds.FieldByName(kCodigoPadrao);
    // The chart and the code are settled before Append, so the chart comes from the record the
    // user was on, and a group without a usable code raises its error before a new record is
    // opened.
    const Variant padrao = campo.IsNull() ? Variant(codigoContaPadrao_) : campo.Value();
    const auto conta = ProximaContaDoGrupo(grupo);
    if (ds.State() != EstadoDataSet::Insert) ds.Append();
    // Switched on before the key fields are filled, so that numbering is already suspended when
    // the chart and the code are written.
    autoContaDesligada_ = true;
    ds.FieldByName(kCodigoPadrao).SetValue(padrao);
    ds.FieldByName(kContaCtb).SetValue(Variant(conta));
}

// ---- Validation ----

void TVornDMPlanoPadrao::ValidarDado() {
    // The steps depend on their order: the statement plans are loaded for this record's chart, the
    // derived values are applied with them, and only then do the checks run, so they see the
    // values about to be saved. The first failing check throws and the later ones do not run.
    TnDMClientDataSet::ValidarDado();
    fw::EscopoSessao escopo(GetSessao());
    auto& ds = CDS();
    const auto& padrao = ds.FieldByName(kCodigoPadrao);
    demCtb_.AtualizarDemonstrativosPlanoPadrao(padrao.IsNull() ? 0 : padrao.AsInteger());
    fw::AplicarValoresConta(ds, demCtb_, TipoDoGrupo(ds.FieldByName(kClassif).AsString()),
                            GetSessao().GetUsuario().codigo);
    ValidarIntervalo();
    fw::ValidarDemonstrativosConta(ds, demCtb_, GetSessao().SQL());
    ValidarImobilizado();
    ValidarMudancaTipo();
}

// Both ends of the chart's range are valid codes.
void TVornDMPlanoPadrao::ValidarIntervalo() {
    const auto conta = CDS().FieldByName(kContaCtb).AsInt64();
    // With a range of 1000 to 1999, both 1000 and 1999 pass and 2000 is refused. A chart without
    // configuration has the range 0..0, so any code other than 0 is refused.
    if (conta < GetIntervaloMin() || conta > GetIntervaloMax())
        throw fw::EnField(kContaCtb, kMsgForaIntervalo);
}

// Fixed-asset settings of an account with asset objects in a company following the chart stay as they are.
void TVornDMPlanoPadrao::ValidarImobilizado() {
    auto& ds = CDS();
    // The query over the companies' assets is spared when no fixed-asset setting was changed.
    if (!fw::ImobilizadoAlterado(ds)) return;
    // DISTINCT gives one row per company however many asset objects it has on the account, since
    // each row becomes one line of the message.
    auto empresas = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "SELECT DISTINCT CE.CODIGOEMPRESA, E.NOMEEMPRESA FROM CFGEMPRESACTB CE "
        "JOIN PLANOPADRAO PP ON PP.CODIGOPADRAO = CE.CODIGOPADRAO "
        "JOIN PATRIMONIOOBJCTB P ON CE.CODIGOEMPRESA = P.CODIGOEMPRESA "
        "JOIN EMPRESA E ON CE.CODIGOEMPRESA = E.CODIGOEMPRESA AND PP.CONTACTB = P.CONTACTB "
        "WHERE PP.CONTACTB = :pContaCtb AND CE.CODIGOPADRAO = :pCodigoPadrao ORDER BY CE.CODIGOEMPRESA",
        {ds.FieldByName(kContaCtb).Value(), ds.FieldByName(kCodigoPadrao).Value()});
    if (empresas->IsEmpty()) return;
    std::string texto = kMsgImobilizado;
    for (const auto& linha : empresas->Linhas())
        texto += "\n\r" + linha[0].AsString() + " - " + linha[1].AsString();
    throw fw::EnField(kContaCtb, texto);
}

// An analytic account with entries or opening balances in a company following the chart stays analytic.
void TVornDMPlanoPadrao::ValidarMudancaTipo() {
    auto& ds = CDS();
    if (ds.State() == EstadoDataSet::Insert) return;
    const auto& tipo = ds.FieldByName("TIPOCONTA");
    // Only the change from analytic to synthetic is checked. The old value is needed because the
    // field already holds the new type at this point.
    if (tipo.OldValue().IsNull() || tipo.OldValue().AsInt() != fw::kContaAnalitica ||
        tipo.AsInteger() != fw::kContaSintetica)
        return;
    // The account comes before the chart because both conditions below name their parameters in
    // that order; :pConta appears twice in the first one but is supplied once.
    const fw::Valores chave{ds.FieldByName(kContaCtb).Value(), ds.FieldByName(kCodigoPadrao).Value()};
    auto& sql = GetSessao().SQL();
    // The entries are searched on both the debit and the credit side, and the opening balances
    // only if no entry was found. One row in one company following the chart is enough to refuse
    // the change.
    if (sql.PegarTemRegistro("CFGEMPRESACTB CE, LCTOCTB LCC", "CE.CODIGOEMPRESA",
                             "(LCC.CONTACTBCRED = :pConta OR LCC.CONTACTBDEB = :pConta) AND "
                             "LCC.CODIGOEMPRESA = CE.CODIGOEMPRESA AND CE.CODIGOPADRAO = :pPadrao",
                             chave) ||
        sql.PegarTemRegistro("CFGEMPRESACTB CE, IMPLSALDOCTB LCC", "CE.CODIGOEMPRESA",
                             "LCC.CONTACTB = :pConta AND LCC.CODIGOEMPRESA = CE.CODIGOEMPRESA AND "
                             "CE.CODIGOPADRAO = :pPadrao",
                             chave))
        throw fw::EnField(kContaCtb, kMsgTipoComLancamentos);
}

// ---- Deleting ----

void TVornDMPlanoPadrao::ChecarExclusao() {
    auto& ds = CDS();
    const auto padrao = ds.FieldByName(kCodigoPadrao).Value();
    const auto conta = ds.FieldByName(kContaCtb).Value();
    const auto classif = ds.FieldByName(kClassif).AsString();
    try {
        // The tree checker decides first whether the account may leave its own chart; its error is
        // reported on the classification field.
        classificacao_.CheckDelete(classif, {padrao});
    } catch (const fw::EClassificacaoInvalida& e) {
        throw fw::EnField(kClassif, e.what());
    }
    auto& sql = GetSessao().SQL();
    if (ds.FieldByName("TIPOCONTA").AsInteger() == fw::kContaSintetica) {
        // The dot in the pattern keeps neighbours out: for "1.1" the search is "1.1.%", which
        // matches "1.1.01" but not "1.10". The second condition adds analytic accounts that carry
        // the same classification as the synthetic one.
        const auto subordinadas = sql.PegarQtdRegistro(
            "PLANOESPEC PE JOIN CFGEMPRESACTB Cfg ON Cfg.CODIGOEMPRESA = PE.CODIGOEMPRESA AND "
            "Cfg.CODIGOPADRAO = :pPadrao",
            "PE.CLASSIFCONTA LIKE :pSubordinadas OR (PE.CLASSIFCONTA = :pClassif AND PE.TIPOCONTA = 2)",
            {padrao, Variant(classif + ".%"), Variant(classif)});
        if (subordinadas > 0) throw fw::EnField(kContaCtb, kMsgSubordinadasPlanoEspec);
    } else if (sql.PegarQtdRegistro("CFGPLANOPADRAO",
                                    "CLASSIFCLIENTE = :pClassif OR CLASSIFFORNEC = :pClassif",
                                    {Variant(classif)}) > 0) {
        throw fw::EnField(kContaCtb, kMsgUsadaCfgCliFor);
    }
    // Checked for both account types. Rows where the account is its own main account are left out,
    // so they do not block the delete.
    if (sql.PegarTemRegistro("PLANOPADRAOSUBCONTA", kContaCtb,
                             "CODIGOPADRAO = :pPadrao AND CONTACTBSUB = :pConta AND CONTACTB <> :pConta",
                             {padrao, conta}))
        throw fw::EnField(kContaCtb, kMsgUsadaComoSubConta);
}

// The companies following the chart that hold the account.
std::vector<Variant> TVornDMPlanoPadrao::EmpresasComAConta(const Variant& padrao, const Variant& conta) {
    // Returns the companies in code order, which is also the order in which SincroDeletar releases
    // references and so decides which company an error names first.
    std::vector<Variant> empresas;
    auto rs = fw::ExecutarSQLRO(GetSessao().GetConexao(),
                                "SELECT PE.CODIGOEMPRESA FROM PLANOESPEC PE JOIN CFGEMPRESACTB Cfg ON "
                                "Cfg.CODIGOEMPRESA = PE.CODIGOEMPRESA WHERE Cfg.CODIGOPADRAO = :pPadrao AND "
                                "PE.CONTACTB = :pConta ORDER BY PE.CODIGOEMPRESA",
                                {padrao, conta});
    for (const auto& linha : rs->Linhas())
        empresas.push_back(linha[0]);
    return empresas;
}

// The same account leaves every company following the chart, in the transaction that deletes it here.
void TVornDMPlanoPadrao::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    // The key is read from the change being applied, since the dataset's current record need not
    // be the deleted one.
    const auto padrao = provider.PegarValorDelta(alteracao, kCodigoPadrao, true);
    const auto conta = provider.PegarValorDelta(alteracao, kContaCtb, true);
    // The checker forgets the account only once the delete is committed.
    GetSessao().GetConexao().DepoisConfirmar(
        donoDepoisConfirmar_, [this, classif = provider.PegarValorDelta(alteracao, kClassif, true).AsString(),
                               padrao] { classificacao_.SincroDeletar(classif, {padrao}); });
    if (padrao.IsNull() || conta.IsNull()) return;
    try {
        // Each company's account goes as a deleted company account would: refused while anything names it,
        // its definitions and relations with it.
        for (const auto& empresa : EmpresasComAConta(padrao, conta)) {
            try {
                // Done for each company before the single DELETE below, so one company that still
                // uses the account stops the whole operation. The error is raised again with the
                // company code in front, as the original message alone would not tell which one.
                fw::LiberarReferencia(GetSessao().GetConexao(), "CONTACTB", {empresa, conta});
            } catch (const fw::EReferenciaEmUso& e) {
                throw fw::EnField(kContaCtb, fmt::format("Empresa {}: {}", empresa.AsString(), e.what()));
            }
        }
        // One statement removes the account from all companies following the chart; companies on
        // another chart keep an account with the same code.
        fw::ExecutarSQLDireto(
            GetSessao().GetConexao(),
            "DELETE FROM PLANOESPEC WHERE CONTACTB = :pConta AND CODIGOEMPRESA IN "
            "(SELECT Cfg.CODIGOEMPRESA FROM CFGEMPRESACTB Cfg WHERE Cfg.CODIGOPADRAO = :pPadrao)",
            {conta, padrao});
    } catch (const fw::EnField&) {
        // Field errors already name the company and pass through unchanged; other framework errors
        // get the general message in front.
        throw;
    } catch (const fw::ENError& e) {
        throw fw::ENError(std::string(fw::msg::VornSContaNaoPodeApagarPlanoEspec) + "\r\n" + e.what());
    }
}

// ---- Web configuration ----

nlohmann::json TVornDMPlanoPadrao::PegarJsonConfigExtra() const {
    auto json = TnDMClientDataSet::PegarJsonConfigExtra();
    // The column order is a contract with the index constants below: positions 0 to 3 are the
    // fixed columns, 4 to 12 the masks, 13 to 21 the natures, 22 to 30 the types, and the
    // statement codes follow from 31. A column added in the middle shifts those after it.
    std::string colunas = "CODIGOPADRAO, CONTAINICIAL, CONTAFINAL, PLANOREFER, " + ColunasGrupo("MASCGRUPO") +
                          ", " + ColunasGrupo("NATURGRUPO") + ", " + ColunasGrupo("TIPOGRUPO");
    for (const auto& d : fw::kDemonstrativosConta)
        colunas += std::string(", CODIGO") + d.nome;
    auto rs = fw::ExecutarSQLRO(GetSessao().GetConexao(),
                                "SELECT " + colunas + " FROM CFGPLANOPADRAO ORDER BY CODIGOPADRAO");
    constexpr std::size_t kMascaras = 4;
    // The 27 stands for three sets of nine group columns, which puts the first statement code at
    // position 31.
    constexpr std::size_t kDemonst = kMascaras + 27;
    auto configuracoes = nlohmann::json::array();
    for (const auto& linha : rs->Linhas()) {
        nlohmann::json cfg{{"CodigoPadrao", fw::VariantParaJson(linha[0])}};
        // Goes through the same list, in the same order, as the loop that added the columns, so
        // each name meets its own value.
        for (std::size_t i = 0; i < fw::kDemonstrativosConta.size(); ++i)
            cfg[std::string("CODIGO") + fw::kDemonstrativosConta[i].nome] =
                fw::VariantParaJson(linha[kDemonst + i]);
        // Collects nine consecutive columns into an array where index 0 is group 1, with nulls
        // kept in place so that the positions do not move.
        const auto grupo = [&](std::size_t inicio) {
            auto valores = nlohmann::json::array();
            for (std::size_t g = 0; g < 9; ++g)
                valores.push_back(fw::VariantParaJson(linha[inicio + g]));
            return valores;
        };
        cfg["MascGrupos"] = grupo(kMascaras);
        cfg["NatuGrupos"] = grupo(kMascaras + 9);
        cfg["TipoGrupos"] = grupo(kMascaras + 18);
        configuracoes.push_back(std::move(cfg));
    }
    json["Configuracoes"] = configuracoes;
    return json;
}

// Registers the maintenance class together with its lookup. The declaration is built during static
// initialization, so whatever it calls must not depend on a session or on objects set up later.
static const fw::RegistrarCadastro<TVornDMPlanoPadrao, TVornDCPlanoPadrao> regDMPlanoPadrao{
    kClasseDMPlanoPadrao, DeclaracaoDMPlanoPadrao()};

} // namespace vorn
