/*
 * Keeps the accounts of a company's chart: proposes their codes, formats and checks their
 * classification, validates them against the reserved ranges and the standard chart, and applies
 * their side effects when the rows are saved. While a row is edited, field and dataset events fill
 * in suggestions; ValidarDado then refuses or asks, and the Sincro methods run for each change
 * being applied. The company comes from the current row or, failing that, from the session's
 * selection, and the configuration and standard-plan caches are keyed by it. Two further states
 * span a row's life: the classification it had before editing and the switch that turns automatic
 * numbering off. Web services and desktop commands share the same numbering and person lookup but
 * report failures differently.
 */
#include "company_chart/VornDMPlanoEspec_U.h"

#include "company_chart/NumeracaoPlanoEmpresa.h"
#include "company_chart/VornDCPlanoEspec_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/ContaPlanoContas.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/accounting/VornGerarPlanoEspecPlanoAnterior_U.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/web/TiposWeb.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <set>

namespace vorn {

using fw::EstadoDataSet;
using fw::Evento;
using fw::TnClientDataSet;
using fw::TnField;
using fw::Variant;

namespace {

constexpr const char* kClasseDMPlanoEspec = "TVornDMPlanoEspec";
constexpr const char* kCodigoEmpresa = "CODIGOEMPRESA";
constexpr const char* kContaCtb = "CONTACTB";
constexpr const char* kClassif = "CLASSIFCONTA";

// Used for two situations: the company works with client/supplier groups but has none configured,
// and the person was found but has no account on the requested side.
constexpr const char* kMsgNumeroPessoaNaoEncontrado =
    "Número para conta Cliente/Fornecedor não foi encontrado! É necessário cadastrá-los, acesse no menu "
    "Cadastros\\Plano de Contas Padrão o cadastro Grupo de Clientes/Fornecedores - Contas Contábeis.";
constexpr const char* kMsgPessoaNaoEncontrada =
    "CNPJ/CPF informado não foi encontrado! É necessário cadastrar a pessoa.";
// Shown when nothing is left of the typed document once it has been cleaned, before any lookup is
// tried.
constexpr const char* kMsgCpfCnpjInvalido = "CNPJ/CPF inválido!";
constexpr const char* kMsgTipoComLancamentos =
    "Não é possível modificar o Tipo da conta contábil com lançamentos!";

// Detail registers of an account, in tab order; each is created only once its class is registered.
constexpr const char* kDetalhes[] = {
    "TVornDMCalcPlanoEspec",          "TVornDMPlanoEspecParticipante",    "TVornDMPlanoEspecDescr",
    "TVornDMPlanoEspecIdioma",        "TVornDMPlanoEspecPlanoRefer",      "TVornDMPlanoGrupoEmpRelacEspec",
    "TVornDMPlanoEspecSubConta",      "TVornDMContaJustificativaRegK915", "TVornDMContaJustificativaRegK935",
    "TVornDMPlanoEspecPlanoAnterior", "TVornDMAtivDiferencPLEspecRateio"};

// ---- Declaration ----

std::vector<fw::CampoTela> CamposPlanoEspec() {
    // The two key fields are declared here, the code with its own limits: from 1 to
    // 99999999999999, filled automatically when left empty. The other fields come from the shared
    // account declaration.
    std::vector<fw::CampoTela> c{
        {.nome = kCodigoEmpresa, .required = true},
        fw::CampoDefinido(kContaCtb, {.caption = "Código da Conta",
                                      .hint = "Informe um código para a conta",
                                      .tipo = fw::TipoCampo::Largeint,
                                      .tamanho = 10,
                                      .required = true,
                                      .minimo = Variant(1),
                                      .maximo = Variant(std::int64_t{99999999999999}),
                                      .mensagemErro = "Conta contábil inválida!",
                                      .autoIncrementar = true})};
    // The temporary list lives until the loop ends, so its elements can be moved out instead of
    // copied.
    for (auto& campo : fw::CamposConta(fw::TnTipoPlanoConta::ntpcEspecifico))
        c.push_back(std::move(campo));
    return c;
}

// In the tree a row whose TIPOCONTA is "1" is a synthetic account, and CLASSIFCONTA gives its
// place. The consultation returns an account by company and code together, because a code alone
// repeats between companies.
const fw::DeclaracaoTela kDeclDMPlanoEspec{
    .tabela = "PLANOESPEC",
    .chave = "CODIGOEMPRESA;CONTACTB",
    .campos = CamposPlanoEspec(),
    .verificaSelecao = "CodigoEmpresa",
    .textoConfirmacaoExclusao = std::string(fw::msg::VornSConfirmaDelContaPlanoEspec),
    // Every library reads the chart tables: framework/accounting declares them.
    .tabelaPropria = false,
    .menus = {{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
               .caption = "Plano de Contas",
               .ordem = 10,
               .atalho = "Ctrl+Shift+P"},
              {.modulos = {fw::ModuloSistema::Prael},
               .categoria = "10 Cadastros\\40 Tabelas Contábeis",
               .caption = "Plano de Contas Específico",
               .ordem = 110,
               .separador = true},
              {.modulos = {fw::ModuloSistema::Lomba},
               .categoria = "20 Cadastros\\70 Plano de Contas",
               .caption = "Plano de Contas Específico",
               .ordem = 10,
               .separador = true}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlanoEspec",
                                 .menus = MenusDCPlanoEspec(),
                                 .tipos = {"CONTACTB"},
                                 .campoResultado = "DescrConta",
                                 .camposChave = "CodigoEmpresa;ContaCtb"},
    .arvore = fw::ArvoreTela{.campoClassificacao = "CLASSIFCONTA",
                             .campoSintetico = "TIPOCONTA",
                             .valorSintetico = "1"},
};

// The special-accounts process, with the choice of its button preset.
void PassarEscolhaContaEspecial(fw::TnDM& dm, const fw::TnActAbrirProcesso::ParametrosProcesso& parametros) {
    // A module that is not a parameter process has nowhere to receive the values, so it is left as
    // it opened.
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    if (!processo) return;
    for (const auto& [alias, texto] : parametros)
        processo->Param(alias).SetValue(texto);
}

std::unique_ptr<fw::TnActAbrirProcesso> AcaoContaEspecial(std::string nome, std::string caption,
                                                          std::string_view escolha) {
    // The choice does not reach the process here: it is stored as the parameter pContasEspeciais,
    // and PassarEscolhaContaEspecial copies it into the process by that same name.
    auto acao = std::make_unique<fw::TnActAbrirProcesso>(
        std::move(nome), std::move(caption), "TVornDPContasEspeciaisCloud", &PassarEscolhaContaEspecial);
    acao->SetParametro("pContasEspeciais", std::string(escolha));
    // The process's own entry controls no right either.
    acao->SetControlaDireito(false);
    return acao;
}

} // namespace

// ---- Creation and configuration ----

TVornDMPlanoEspec::TVornDMPlanoEspec(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao), demCtb_(sessao.GetConexao()) {
    // The checker works on one tree per company: CODIGOEMPRESA separates the trees and CONTACTB
    // identifies the account inside one. The key lists passed to it elsewhere in this class hold
    // just the company, in that order.
    classificacao_.SetCampoClassificacao(kClassif);
    classificacao_.SetCampoTipo("TIPOCONTA");
    classificacao_.SetCamposChaveEstrangeira({kCodigoEmpresa});
    classificacao_.SetCamposChaveLocal({kContaCtb});
    classificacao_.SetTabela("PLANOESPEC");
    classificacao_.SetPrimeiroNivel1(true);
    classificacao_.SetPrimeiroNivelAnalitico(false);
    // Every client (supplier) account of a company carries the one classification its chart gives them.
    classificacao_.SetRepeticaoPermitida(
        [this](std::string_view classificacao, const fw::TnClassification::Chaves& chaves) {
            // The company is at position 0 because it is the sole foreign key configured above.
            // Adding another one before it would make this test read the wrong value.
            return ClassificacaoDePessoas(chaves.at(0), classificacao);
        });
    // The checker's standard messages are the ones these screens show.

    const auto cfg = [this](auto membro) {
        // Builds a getter from a pointer to a member of the configuration record. The record is
        // looked up when the property is read, not when it is registered, so the value follows the
        // company current at that moment.
        return [this, membro] { return Variant(CfgPlanoEspec().*membro); };
    };
    RegistrarPropriedade("UsaPlanoPadrao", cfg(&fw::TCfgPlanoEspec::UsaPlanoPadrao));
    RegistrarPropriedade("CodigoPadrao", cfg(&fw::TCfgPlanoEspec::CodigoPadrao));
    RegistrarPropriedade("IntervaloMin", cfg(&fw::TCfgPlanoEspec::IntervaloMin));
    RegistrarPropriedade("IntervaloMax", cfg(&fw::TCfgPlanoEspec::IntervaloMax));
    RegistrarPropriedade("IntervaloMinCli", cfg(&fw::TCfgPlanoEspec::IntervaloMinCli));
    RegistrarPropriedade("IntervaloMaxCli", cfg(&fw::TCfgPlanoEspec::IntervaloMaxCli));
    RegistrarPropriedade("IntervaloMinFor", cfg(&fw::TCfgPlanoEspec::IntervaloMinFor));
    RegistrarPropriedade("IntervaloMaxFor", cfg(&fw::TCfgPlanoEspec::IntervaloMaxFor));
    RegistrarPropriedade("ClassifCli", cfg(&fw::TCfgPlanoEspec::ClassifCli));
    RegistrarPropriedade("ClassifFor", cfg(&fw::TCfgPlanoEspec::ClassifFor));
    // One property per statement, named after it, as in "CodigoPadrao" followed by the statement's
    // name. The type is copied into the getter because the loop variable is gone by the time the
    // property is read.
    for (const auto& d : fw::kDemonstrativosConta)
        RegistrarPropriedade(std::string("CodigoPadrao") + d.nome,
                             [this, tipo = d.tipo] { return Variant(CodigoPadraoDemonst(tipo)); });
    RegistrarPropriedade("UsaGrupoForCli", [this] { return Variant(UsaGrupoForCli()); });
    // The one property here that can also be written. A null value becomes an empty date, and the
    // next FetchRegistros replaces whatever was set.
    RegistrarPropriedade(
        "DataOpcaoSPED", [this] { return Variant(dataOpcaoSPED_); },
        [this](const Variant& v) { dataOpcaoSPED_ = v.IsNull() ? fw::Data{} : v.AsData(); });

    // A call without the number is treated as group 0, which PegarGrupoAjaxCloud answers with the
    // invalid-group message instead of failing.
    RegistrarMetodo("PegarGrupoAjaxCloud", [this](const nlohmann::json& args) {
        return PegarGrupoAjaxCloud(fw::web::ArgumentoJson<int>(args, "ANumGrupo").value_or(0));
    });
    // The special-accounts process's one service: "Tipo" 1 group (in "Grupo"), 2 supplier, 3 client (by
    // "Documento").
    RegistrarMetodo("InserirContaEspecial", [this](const nlohmann::json& args) {
        // Type 1 takes the group path; the other values take the person path, where 3 means client
        // and the rest supplier. Both paths return the same record, so the answer has one shape:
        // code, classification and description.
        const int tipo = fw::web::ArgumentoJson<int>(args, "Tipo").value_or(0);
        const auto r =
            tipo == 1 ? InserirContaNoGrupo(fw::web::ArgumentoJson<int>(args, "Grupo").value_or(0))
                      : InserirContaPessoa(
                            fw::web::ArgumentoJson<std::string>(args, "Documento").value_or(""), tipo == 3);
        return nlohmann::json{
            {"CONTACTB", r.conta}, {"CLASSIFCONTA", r.classificacao}, {"DESCRCONTA", r.descricao}};
    });
    // Missing arguments become empty text. An empty document is answered as invalid, and a field
    // name other than CTACLI selects the supplier side.
    RegistrarMetodo("ProcurarPessoaAjaxCloud", [this](const nlohmann::json& args) {
        return ProcurarPessoaAjaxCloud(
            fw::web::ArgumentoJson<std::string>(args, "_AInscrFed", 0).value_or(""),
            fw::web::ArgumentoJson<std::string>(args, "_ACampo", 1).value_or(""));
    });
}

// The base configuration runs first; the event wiring that follows looks fields up by name in the
// dataset. Details are tied to the account by company and code, the same pair that forms this
// table's key.
void TVornDMPlanoEspec::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    LigarEventosCampos();
    // The browser's buttons of the special accounts: the panel that inserts them, its choice preset.
    Acoes().Add(AcaoContaEspecial("actNovaContaNoGrupo", "Nova Conta no Grupo", "1"));
    Acoes().Add(AcaoContaEspecial("actNovaContaClienteFornecedor", "Nova Conta Cliente/Fornecedor", "3"));
    Acoes().Add(AcaoContaEspecial("actContasEspeciais", "Contas Especiais", "1"));
    // Details of other registers appear as their classes are registered.
    for (const char* classe : kDetalhes)
        if (fw::AcharClasse(classe)) CriarDetalhe(classe, "CODIGOEMPRESA;CONTACTB");
}

void TVornDMPlanoEspec::LigarEventosCampos() {
    auto& ds = CDS();
    // ClassificacaoDigitada stores the value itself, so what reaches the field is the text
    // formatted by the group's mask, not the text as typed.
    ds.FieldByName(kClassif).SetOnSetText(
        [this](TnField& campo, const std::string& texto) { ClassificacaoDigitada(campo, texto); });
    // Both reactions depend on the classification: the balance nature is looked up from its place
    // in the tree, and the statement lines open according to its group.
    fw::DepoisDaAlteracao(ds.FieldByName(kClassif), [this] {
        SugerirNaturezaSaldo();
        HabilitarLinhasDemonstrativos();
    });
    fw::DepoisDaAlteracao(ds.FieldByName("DESCRCONTA"), [this] { fw::SugerirApelidoConta(CDS()); });

    // A new row has no earlier classification, so one left from another row must not reach the
    // checker. Imports bring their own data and skip the suggested DRE plan.
    fw::DepoisDoEvento(ds, Evento::AfterInsert, [this] {
        classifAntesEdicao_.reset();
        if (!EhImportacao()) {
            // The statement plans are refreshed for the row's company before the code is read;
            // otherwise the suggestion could come from a company handled earlier. A code of 0 or
            // less is stored as null, meaning no plan.
            demCtb_.AtualizarDemonstrativosPlanoEspec(EmpresaAtual());
            const int plano = demCtb_.CodigoDemonst(fw::kDemonstDRE);
            fw::GravarAutomatico(CDS().FieldByName("CODIGODRE"), plano > 0 ? Variant(plano) : Variant());
        }
        HabilitarLinhasDemonstrativos();
    });
    // Remembers the classification as it was when editing began. The check before posting and the
    // synchronisation after it both need the pair: for a move from 1.1.01 to 1.2.01 they get the
    // first from here and the second from the field.
    fw::DepoisDoEvento(ds, Evento::AfterEdit, [this] {
        classifAntesEdicao_ = CDS().FieldByName(kClassif).AsString();
        HabilitarLinhasDemonstrativos();
    });
    fw::DepoisDoEvento(ds, Evento::BeforePost, [this] { ChecarClassificacaoAoPostar(); });
    // Once the row is posted the checker's tree is told about the old and new classification, so
    // that later rows are checked against this one although it may not be saved yet. The
    // remembered value is dropped only after that use, and automatic numbering comes back for the
    // next row.
    fw::DepoisDoEvento(ds, Evento::AfterPost, [this] {
        autoContaDesligada_ = false;
        auto& d = CDS();
        fw::SincronizarClassificacaoAposPostar(classificacao_, kClassif, classifAntesEdicao_,
                                               d.FieldByName(kClassif).AsString(),
                                               d.FieldByName("TIPOCONTA").AsInteger() == fw::kContaAnalitica,
                                               {d.FieldByName(kCodigoEmpresa).Value()});
        classifAntesEdicao_.reset();
    });
    // A cancelled row must leave no trace for the next: numbering would stay off, and an old
    // classification would be taken for the next row's.
    fw::DepoisDoEvento(ds, Evento::AfterCancel, [this] {
        autoContaDesligada_ = false;
        classifAntesEdicao_.reset();
    });
    fw::DepoisDoEvento(ds, Evento::BeforeDelete, [this] { ChecarExclusao(); });
}

// ---- Configuration record and caches ----

int TVornDMPlanoEspec::ValidaCodigoEmpresa(int codigo) const {
    // Only a code of 0 is replaced, and only when the selection has a company. With 12 selected, 7
    // stays 7 and 0 becomes 12; with nothing selected, 0 stays 0 and callers get "no company".
    auto& selecao = GetSessao().Selecao();
    if (codigo != 0 || !selecao.TemParam("CodigoEmpresa")) return codigo;
    const auto valor = selecao.GetParam("CodigoEmpresa");
    return valor.IsNull() ? 0 : valor.AsInt();
}

// The current row's company wins over the selection, so a row of another company is numbered and
// checked by its own rules. The const_cast is needed because CDS() is not const; nothing is
// changed through it.
int TVornDMPlanoEspec::EmpresaAtual() const {
    auto& ds = const_cast<TVornDMPlanoEspec*>(this)->CDS();
    int empresa = 0;
    if (ds.Active()) {
        const auto* campo = ds.FindField(kCodigoEmpresa);
        if (campo && !campo->IsNull()) empresa = campo->AsInteger();
    }
    return ValidaCodigoEmpresa(empresa);
}

// Keeps the record of one company at a time. The returned reference points into the cache, so
// asking for another company overwrites what an earlier caller is still holding. The key is set
// after the load: if the load throws, the previous record and its key still match.
const fw::TCfgPlanoEspec& TVornDMPlanoEspec::CfgDaEmpresa(int empresa) const {
    if (empresaCfg_ != empresa) {
        cfg_ = fw::PegarDadosCfgPlanoEspec(GetSessao().GetConexao(), empresa);
        empresaCfg_ = empresa;
    }
    return cfg_;
}

const fw::TCfgPlanoEspec& TVornDMPlanoEspec::CfgPlanoEspec() const {
    return CfgDaEmpresa(EmpresaAtual());
}

// Gives the standard chart's plan code for statement types 1 to 7, and 0 for other types or when
// there is none. The seven codes are read together and kept for one company.
int TVornDMPlanoEspec::CodigoPadraoDemonst(int tipo) const {
    const int empresa = EmpresaAtual();
    if (empresaPlanoPadrao_ != empresa) {
        // Zeroed before loading, because a company without a row in PLANOPADRAO returns no values
        // and would otherwise keep the codes of the company before it.
        codigosPadrao_.fill(0);
        // Columns in the statement utility's numbering: DRE, DOAR, DVA, DFCD, DFCI, DLPA, DRA.
        const auto valores = GetSessao().SQL().PegarValoresCampo(
            "PLANOPADRAO", "CODIGODRE,CODIGODOAR,CODIGODVA,CODIGODFCD,CODIGODFCI,CODIGODLPA,CODIGODRA",
            "CODIGOPADRAO = :pPadrao", {Variant(CfgDaEmpresa(empresa).CodigoPadrao)});
        // Bounded by both sizes, so a shorter answer leaves the remaining codes at 0.
        for (std::size_t i = 0; i < valores.size() && i < codigosPadrao_.size(); ++i)
            codigosPadrao_[i] = valores[i].IsNull() ? 0 : valores[i].AsInt();
        empresaPlanoPadrao_ = empresa;
    }
    // Types count from 1 and the array from 0: type 2 reads position 1, which the query fills from
    // CODIGODOAR. The column order of the query must therefore follow the type numbers.
    return tipo >= 1 && tipo <= 7 ? codigosPadrao_[static_cast<std::size_t>(tipo - 1)] : 0;
}

bool TVornDMPlanoEspec::UsaGrupoForCli() const {
    return UsaGrupoForCliDaEmpresa(EmpresaAtual());
}

// Read from the database at each call, not cached. Only "1", once trimmed, turns the groups on; a
// missing row or a null value counts as off.
bool TVornDMPlanoEspec::UsaGrupoForCliDaEmpresa(int empresa) const {
    const auto valor = GetSessao().SQL().PegarValorCampo("CFGEMPRESAGEM", "USAGRUPESSOAPADRAO",
                                                         "CODIGOEMPRESA = :pEmpresa", {Variant(empresa)});
    return !valor.IsNull() && fw::Trim(valor.AsString()) == "1";
}

// Forgets what was read for the earlier configuration. Clearing the keys makes the next access
// load again, and a next code of 0 makes an import start from the table instead of continuing an
// old count.
void TVornDMPlanoEspec::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    empresaCfg_.reset();
    empresaPlanoPadrao_.reset();
    proximoContaCtb_ = 0;
}

void TVornDMPlanoEspec::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                       const std::vector<Variant>& valores) {
    // The session's global date has priority. Without it, the latest option date of the active
    // company is used, or of the current company when the global has none; a company with no
    // option leaves the date empty.
    auto& globais = GetSessao().GetGlobais();
    dataOpcaoSPED_ = globais.LerData("gDATALCTOCTB_MAIORIGUAL");
    if (dataOpcaoSPED_.IsNull()) {
        int empresa = static_cast<int>(globais.LerInteiro("gCodigoEmpresaAtiva"));
        if (empresa == 0) empresa = EmpresaAtual();
        const auto data = GetSessao().SQL().PegarValorCampo("OPCAOSPEDCTB", "MAX(DATAOPCAO)",
                                                            "CODIGOEMPRESA = :pEmpresa", {Variant(empresa)});
        dataOpcaoSPED_ = data.IsNull() ? fw::Data{} : data.AsData();
    }
    // The rows follow the filter but the checker does not: it is loaded from the connection for
    // the whole selected chart. That is why the special-account inserts can fetch with "1 = 0",
    // get an empty dataset and still have the full tree to check against.
    TnDMClientDataSet::FetchRegistros(filtro, ordem, valores);
    // The checker holds the selected company's chart; without a selection, every company's.
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    if (empresa.IsNull())
        classificacao_.Carregar(GetSessao().GetConexao());
    else
        classificacao_.Carregar(GetSessao().GetConexao(), {Variant(empresa.AsInt64())});
}

// Builds what the browser needs to format and enable fields by itself. It speaks of the session's
// active company, not of the company of the current row.
nlohmann::json TVornDMPlanoEspec::PegarJsonConfigExtra() const {
    auto json = TnDMClientDataSet::PegarJsonConfigExtra();
    const int empresa = static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    // Dropping the cache key forces a new read, so the browser is configured from the saved
    // settings even if this module had loaded the same company before.
    empresaCfg_.reset();
    const auto& cfg = CfgDaEmpresa(empresa);
    demCtb_.AtualizarDemonstrativosPlanoEspec(empresa);
    auto mascaras = nlohmann::json::array();
    auto naturezas = nlohmann::json::array();
    auto tipos = nlohmann::json::array();
    // Each list may be absent from the configuration. The arrays were created empty beforehand, so
    // the answer has all three keys either way.
    if (cfg.MascGrupos)
        for (const auto& m : *cfg.MascGrupos)
            mascaras.push_back(m);
    if (cfg.NatuGrupos)
        for (const auto& n : *cfg.NatuGrupos)
            naturezas.push_back(fw::VariantParaJson(n));
    if (cfg.TipoGrupos)
        for (const auto& t : *cfg.TipoGrupos)
            tipos.push_back(fw::VariantParaJson(t));
    json["MascGrupos"] = mascaras;
    json["NatuGrupos"] = naturezas;
    json["TipoGrupos"] = tipos;
    // These flags come from the statement plans refreshed a few lines above, and that refresh has
    // to stay ahead of this loop.
    for (const auto& d : fw::kDemonstrativosConta)
        json[std::string("Usa") + d.nome] = demCtb_.UsaDemonst(d.tipo);
    return json;
}

// ---- Classification ----

std::string TVornDMPlanoEspec::GetMask(int grupo) const {
    return CfgPlanoEspec().MascaraGrupo(grupo);
}

void TVornDMPlanoEspec::ClassificacaoDigitada(TnField& campo, const std::string& texto) {
    // The first level picks the mask. When no group can be read from the text the number is 0, and
    // group 1's mask is used so that formatting still has a pattern.
    const int grupo = fw::NumeroGrupo(texto);
    try {
        campo.SetValue(Variant(fw::FormatarClassificacaoDigitada(GetMask(grupo == 0 ? 1 : grupo), texto)));
    } catch (const fw::EClassificacaoInvalida& e) {
        // The error is raised again against the classification field, so that the message is tied
        // to the field the user has to correct.
        throw fw::EnField(kClassif, e.what());
    }
}

// Returns the text the browser should show after a key. Keys other than digits, dot and comma
// return the text untouched, and a comma counts as a dot: with "1" and a comma, the mask of group
// 1 is applied as if "." had been pressed.
std::string TVornDMPlanoEspec::ClassifContaDoKeyUp(char32_t tecla, std::string_view texto) const {
    const bool digito = tecla >= U'0' && tecla <= U'9';
    if (!digito && tecla != U'.' && tecla != U',') return std::string(texto);
    // A text that does not start with its group digit is left as the user has it.
    if (!texto.empty() && !std::isdigit(static_cast<unsigned char>(texto.front()))) return std::string(texto);
    const int grupo = fw::NumeroGrupo(texto);
    return fw::ControlarDigitoClassificacao(tecla == U',' ? U'.' : tecla, texto,
                                            GetMask(grupo == 0 ? 1 : grupo));
}

// The nature of the synthetic account with the same classification (analytic accounts), else of the
// parent; a first-level account takes its group's.
void TVornDMPlanoEspec::SugerirNaturezaSaldo() {
    auto& ds = CDS();
    // Only new rows get a suggestion; reclassifying an existing account keeps the nature it was
    // saved with.
    if (ds.State() != EstadoDataSet::Insert) return;
    const auto classif = ds.FieldByName(kClassif).AsString();
    if (classif.empty()) return;
    std::optional<int> natureza;
    // A dot means there is a level above. For an analytic 1.1.02 the synthetic 1.1.02 is tried
    // first and then its parent 1.1; a synthetic 1.1.02 goes straight to 1.1. A plain 1 has no
    // parent and takes the nature configured for its group.
    if (classif.find('.') != std::string::npos) {
        const auto ler = [&](const std::string& c) -> std::optional<int> {
            // TIPOCONTA = 1 restricts the search to synthetic accounts, and it reads the table, so
            // it finds accounts already saved. A null result means "try the next source".
            const auto v = GetSessao().SQL().PegarValorCampo(
                "PLANOESPEC", "NATURSALDO",
                "CODIGOEMPRESA = :pEmpresa AND TIPOCONTA = 1 AND CLASSIFCONTA = :pClassif",
                {Variant(EmpresaAtual()), Variant(c)});
            if (v.IsNull()) return std::nullopt;
            return v.AsInt();
        };
        if (ds.FieldByName("TIPOCONTA").AsInteger() == fw::kContaAnalitica) natureza = ler(classif);
        if (!natureza) natureza = ler(fw::RetirarUltimoNivelClassificacao(classif));
    } else {
        const int grupo = fw::NumeroGrupo(classif);
        natureza = CfgPlanoEspec().NaturezaGrupo(grupo == 0 ? 1 : grupo);
    }
    // When no source gave a nature the field is left as it is, not cleared.
    if (natureza) ds.FieldByName("NATURSALDO").SetValue(Variant(*natureza));
}

// On the desktop a statement line is open only for a statement the company uses and whose groups take the
// account's.
void TVornDMPlanoEspec::HabilitarLinhasDemonstrativos() {
    if (ModoWeb()) return;
    auto& ds = CDS();
    if (!ds.Active()) return;
    // UsaDemonst answers from what this call loads, so it comes before the loop and uses the
    // current row's company.
    demCtb_.AtualizarDemonstrativosPlanoEspec(EmpresaAtual());
    const int tipoGrupo = CfgPlanoEspec().TipoGrupoDaClassificacao(ds.FieldByName(kClassif).AsString());
    for (const auto& d : fw::kDemonstrativosConta)
        EdEnabledField(std::string("CONTA") + d.nome,
                       demCtb_.UsaDemonst(d.tipo) &&
                           fw::TnUtilDemonstContabil::PegarComparador(d.tipo)(tipoGrupo));
}

// ---- Numbering ----

std::int64_t TVornDMPlanoEspec::ProximoCodigoEmpresa(int empresa) const {
    // Takes the higher of two proposals. If the table suggests 121 but this screen holds an
    // unsaved 130, the result is 131; without the second step two unsaved rows could receive the
    // same code.
    std::int64_t proximo = GetSessao().SQL().PegarProximoCodigo(
        "PLANOESPEC", kContaCtb, "CODIGOEMPRESA = :pEmpresa", 0, 1, {Variant(empresa)});
    if (const auto maior = MaiorContaEntre(empresa, 1, std::nullopt)) proximo = std::max(proximo, *maior + 1);
    return proximo;
}

// Saved rows and the rows of this screen not saved yet.
std::optional<std::int64_t> TVornDMPlanoEspec::MaiorContaEntre(int empresa, std::int64_t de,
                                                               std::optional<std::int64_t> ate) const {
    // The range includes its start and excludes its end: from 100 to 200, code 199 counts and 200
    // does not. Without an end it is open upwards. Empty ranges give no value, which callers must
    // tell apart from a code.
    std::string condicao = "CODIGOEMPRESA = :pEmpresa AND CONTACTB >= :pDe";
    fw::Valores valores{Variant(empresa), Variant(de)};
    if (ate) {
        condicao += " AND CONTACTB < :pAte";
        valores.push_back(Variant(*ate));
    }
    std::optional<std::int64_t> maior;
    const auto salvo = GetSessao().SQL().PegarValorCampo("PLANOESPEC", "MAX(CONTACTB)", condicao, valores);
    if (!salvo.IsNull()) maior = salvo.AsInt64();
    auto& ds = const_cast<TVornDMPlanoEspec*>(this)->CDS();
    if (!ds.Active()) return maior;
    // A clone is walked instead of the dataset itself, so the user's current row and edit state
    // are not disturbed.
    auto clone = TnClientDataSet::CloneCDS(ds);
    for (clone->First(); !clone->Eof(); clone->Next()) {
        const auto& e = clone->FieldByName(kCodigoEmpresa);
        const auto& c = clone->FieldByName(kContaCtb);
        if (e.IsNull() || c.IsNull() || e.AsInteger() != empresa) continue;
        const auto conta = c.AsInt64();
        // value_or starts the comparison with the row's own code when the table had nothing in the
        // range; later rows then compete with the highest so far.
        if (conta >= de && (!ate || conta < *ate)) maior = std::max(maior.value_or(conta), conta);
    }
    return maior;
}

// Saved rows and the rows of this screen not saved yet.
std::optional<std::int64_t>
TVornDMPlanoEspec::PrimeiraContaLivreEntre(int empresa, std::int64_t de,
                                           std::optional<std::int64_t> ate) const {
    // Codes on the screen are gathered first, since the walk through the table below cannot see
    // rows that are not saved. An inactive dataset leaves the set empty.
    std::set<std::int64_t> naTela;
    auto& ds = const_cast<TVornDMPlanoEspec*>(this)->CDS();
    if (ds.Active()) {
        auto clone = TnClientDataSet::CloneCDS(ds);
        for (clone->First(); !clone->Eof(); clone->Next()) {
            const auto& e = clone->FieldByName(kCodigoEmpresa);
            const auto& c = clone->FieldByName(kContaCtb);
            if (!e.IsNull() && !c.IsNull() && e.AsInteger() == empresa) naTela.insert(c.AsInt64());
        }
    }
    std::string condicao = "CODIGOEMPRESA = :pEmpresa AND CONTACTB >= :pDe";
    fw::Valores valores{Variant(empresa), Variant(de)};
    if (ate) {
        condicao += " AND CONTACTB < :pAte";
        valores.push_back(Variant(*ate));
    }
    // The ascending order is what makes the search work: the first saved code above the candidate
    // proves that the candidate is free, and reading can stop there.
    auto cmd = fw::ExecutarSQLCursor(
        GetSessao().GetConexao(), "SELECT CONTACTB FROM PLANOESPEC WHERE " + condicao + " ORDER BY CONTACTB",
        valores);
    // Starting at 10 with 10, 11 and 13 saved and 12 on the screen, the candidate goes to 11, then
    // 12, is pushed to 13 by the screen row, and reaches 14 after the saved 13. Without the screen
    // row, reading 13 would stop the walk at 12.
    std::int64_t candidato = de;
    const auto pularTela = [&] {
        while (naTela.contains(candidato))
            ++candidato;
    };
    pularTela();
    while (cmd->Proximo()) {
        // A saved code lower than the candidate matches neither test and is passed over. That
        // happens when the same row is both saved and on the screen and was already skipped there.
        const auto usada = cmd->GetInt64(0);
        if (usada > candidato) break;
        if (usada == candidato) {
            ++candidato;
            pularTela();
        }
    }
    cmd->Fechar();
    // The end of the range is not part of it: with an end of 14, a candidate of 14 means the range
    // is full.
    if (ate && candidato >= *ate) return std::nullopt;
    return candidato;
}

// The company's client and supplier classifications, and those of its person-account configurations, read
// from the database at the check.
bool TVornDMPlanoEspec::ClassificacaoDePessoas(const Variant& empresa, std::string_view classificacao) const {
    // Answers whether several accounts may share a classification. An empty classification or an
    // unknown company never gives that permission.
    if (empresa.IsNull() || fw::Trim(classificacao).empty()) return false;
    auto& con = GetSessao().GetConexao();
    // Loaded into a local record and not through CfgDaEmpresa, so the shared cache that another
    // method may hold by reference is not replaced in the middle of a check.
    const auto cfg = fw::PegarDadosCfgPlanoEspec(con, empresa.AsInt());
    if (fw::Trim(cfg.ClassifCli) == classificacao || fw::Trim(cfg.ClassifFor) == classificacao) return true;
    // The column is looked for before the query because a database may not have this table; the
    // second test runs only if the first succeeds.
    return fw::ColunaExisteNoBanco(con, "CFGPLANOESPECPESSOA", "CLASSIFCONTA") &&
           GetSessao().SQL().PegarTemRegistro("CFGPLANOESPECPESSOA", "CODIGOEMPRESA",
                                              "CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA = :pClassif",
                                              {empresa, Variant(std::string(classificacao))});
}

// Asks for the highest code from the account up to, but not including, the next one: for 500 the
// range is 500 to 501, so a value can only be 500 itself. Saved and unsaved rows both count.
bool TVornDMPlanoEspec::ContaUsada(int empresa, std::int64_t conta) const {
    return MaiorContaEntre(empresa, conta, conta + 1).has_value();
}

// Takes over the numbering of CONTACTB and leaves other fields to the base. For the account code
// each path returns false, whether or not a code was written here.
bool TVornDMPlanoEspec::DMAutoIncrementarCheck(TnField& campo) {
    if (!fw::MesmoTexto(campo.Nome(), kContaCtb)) return TnDMClientDataSet::DMAutoIncrementarCheck(campo);
    // A code already present is kept. The switch is turned on by the commands that choose the code
    // themselves, so that appending their row does not first spend a proposal.
    if (!campo.IsNull() || autoContaDesligada_) return false;
    const int empresa = EmpresaAtual();
    const auto faixas = FaixasPlanoEspec::De(CfgDaEmpresa(empresa), UsaGrupoForCli());
    // The type needs its namespace here, and the call inside needs this->, because within the
    // class the bare name means the method with the same name.
    const vorn::MaiorContaEntre maior = [this, empresa](std::int64_t de, std::optional<std::int64_t> ate) {
        return this->MaiorContaEntre(empresa, de, ate);
    };
    const ContaLivreEntre livre = [this, empresa](std::int64_t de, std::optional<std::int64_t> ate) {
        return PrimeiraContaLivreEntre(empresa, de, ate);
    };
    std::int64_t conta = 0;
    // During an import the next code is kept between rows, and 0 means it is not known yet. The
    // first row, and a row after a gap, pays for the search; the others go on from the stored
    // number.
    if (EhImportacao()) {
        // An import numbers its rows without reading the table again.
        if (proximoContaCtb_ == 0) proximoContaCtb_ = ProximoCodigoEmpresa(empresa);
        const auto candidato = proximoContaCtb_;
        conta = ProporConta(faixas, candidato, maior, livre);
        // A code taken from a gap of the free zone may be followed by codes in use: the next row looks again.
        const bool lacuna = conta != candidato && maior(conta + 1, faixas.FimZonaLivre()).has_value();
        // If 201 was expected and 201 was used, the next row starts at 202. If 150 was given from
        // a gap and some code from 151 to the end of the free zone is taken, 151 may not be free,
        // so the counter returns to 0 and the next row searches again.
        proximoContaCtb_ = lacuna ? 0 : conta + 1;
    } else {
        conta = ProporConta(faixas, ProximoCodigoEmpresa(empresa), maior, livre);
    }
    fw::GravarAutomatico(campo, Variant(conta));
    return false;
}

// The next code of group 1..9: after the highest code the group has, within the free zone when the chart
// reserves ranges. In web mode the messages are kept for the answer instead of raised.
std::optional<std::int64_t> TVornDMPlanoEspec::ProximaContaDoGrupo(int grupo, bool web) {
    const int empresa = EmpresaAtual();
    const auto& cfg = CfgDaEmpresa(empresa);
    const bool grupos = UsaGrupoForCli();
    const auto faixas = FaixasPlanoEspec::De(cfg, grupos);
    // On the desktop this throws and ends the method. In web mode it only stores the text and
    // execution goes on, so the code after each call must still be able to produce a number, and
    // one answer may carry more than one message.
    const auto falhar = [web](std::string& destino, std::string texto) {
        if (!web) throw fw::ENError(texto);
        destino = std::move(texto);
    };
    if (cfg.UsaPlanoPadrao) falhar(msgPlanoDeContasPadrao_, "Esta empresa utiliza plano de contas padrão!");

    std::string condicao = "CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA LIKE :pGrupo";
    // Groups are a single digit, so a prefix match is enough: group 3 takes 3, 3.01 and 3.01.002
    // alike.
    fw::Valores valores{Variant(empresa), Variant(std::to_string(grupo) + "%")};
    std::optional<std::int64_t> fim;
    // With client and supplier ranges reserved, the highest code of the group is looked for below
    // the end of the free zone; otherwise a person's account would push the proposal into a
    // reserved range.
    if (grupos) {
        fim = faixas.FimZonaLivre();
        condicao += " AND CONTACTB < :pFim";
        valores.push_back(Variant(*fim));
    }
    // Reached only in web mode, because the desktop has already stopped at a company that uses the
    // standard chart. Only codes above the standard interval are considered.
    if (cfg.UsaPlanoPadrao) {
        condicao += " AND CONTACTB > :pMax";
        valores.push_back(Variant(cfg.IntervaloMax));
    }
    std::int64_t proxima =
        GetSessao().SQL().PegarProximoCodigo("PLANOESPEC", kContaCtb, condicao, 0, 1, valores);
    // Rows of the group this screen has not saved yet.
    auto clone = TnClientDataSet::CloneCDS(CDS());
    for (clone->First(); !clone->Eof(); clone->Next()) {
        const auto& c = clone->FieldByName(kContaCtb);
        if (c.IsNull() || clone->FieldByName(kCodigoEmpresa).AsInteger() != empresa ||
            fw::NumeroGrupo(clone->FieldByName(kClassif).AsString()) != grupo)
            continue;
        const auto conta = c.AsInt64();
        // Unsaved rows pass through the same limits as the query above. If the table gives 351 and
        // the screen holds 355 in this group, the proposal becomes 356.
        if ((!fim || conta < *fim) && (!cfg.UsaPlanoPadrao || conta > cfg.IntervaloMax))
            proxima = std::max(proxima, conta + 1);
    }
    // A proposal of 1 is read as an empty group, since neither the table nor the screen raised it.
    // In web mode that 1 is returned together with the message.
    if (proxima == 1) {
        falhar(msgContasSemCadastro_,
               fmt::format(
                   "Nenhuma conta foi cadastrada no grupo {0}! É necessário cadastrar a conta de 1º nível "
                   "neste grupo {0} para sugerir a próxima.",
                   grupo));
        return proxima;
    }
    // The proposal continues the group, but it must also fit the free zone; the lookup passed here
    // lets the adjustment find an unused code there, counting rows on the screen.
    proxima =
        ContaNaZonaLivre(faixas, proxima, [this, empresa](std::int64_t de, std::optional<std::int64_t> ate) {
            return PrimeiraContaLivreEntre(empresa, de, ate);
        });
    // Without ranges per group the number after the group's highest may belong to another group.
    // If group 3 ends at 350 and group 4 already has 351, the clash is reported here instead of at
    // the save.
    if (ContaUsada(empresa, proxima))
        falhar(msgContaExisteEmOutrosGrupos_,
               fmt::format(
                   "A conta {} (próxima conta do grupo {}) está sendo usada em outro grupo! Este plano não "
                   "possui intervalos definidos para os grupos.",
                   proxima, grupo));
    return proxima;
}

void TVornDMPlanoEspec::NovaContaNoGrupo(int grupo) {
    if (grupo < 1 || grupo > 9) throw fw::ENError(fmt::format("Grupo {} inválido: informe de 1 a 9!", grupo));
    const int empresa = EmpresaAtual();
    // Computed before a row is appended, so a refusal leaves the dataset as it was. In this mode
    // the method either throws or returns a code, which is why the value can be used below without
    // a test.
    const auto conta = ProximaContaDoGrupo(grupo, false);
    auto& ds = CDS();
    // A row already being inserted is reused. Otherwise numbering is switched off before Append,
    // not after, because appending may ask for an automatic code; posting or cancelling the row
    // switches it on again.
    if (ds.State() != EstadoDataSet::Insert) {
        autoContaDesligada_ = true;
        ds.Append();
    }
    ds.FieldByName(kCodigoEmpresa).SetValue(Variant(empresa));
    ds.FieldByName(kContaCtb).SetValue(Variant(*conta));
}

nlohmann::json TVornDMPlanoEspec::PegarGrupoAjaxCloud(int grupo) {
    // Each answer speaks of this call only.
    msgContasSemCadastro_.clear();
    msgContaExisteEmOutrosGrupos_.clear();
    msgPlanoDeContasPadrao_.clear();
    msgGrupoInvalido_.clear();
    auto& ds = CDS();
    std::optional<std::int64_t> conta;
    // An invalid group is answered without touching the dataset, and CONTACTB goes out as null.
    if (grupo < 1 || grupo > 9) {
        msgGrupoInvalido_ = fmt::format("Grupo {} inválido: informe de 1 a 9!", grupo);
    } else {
        if (!ds.EmEdicao()) ds.Append();
        // The company is written before the code is asked for, because the numbering takes it from
        // the current row.
        ds.FieldByName(kCodigoEmpresa).SetValue(Variant(ValidaCodigoEmpresa(0)));
        conta = ProximaContaDoGrupo(grupo, true);
        autoContaDesligada_ = true;
        ds.FieldByName(kContaCtb).SetValue(Variant(*conta));
    }
    return {{"CONTACTB", conta ? nlohmann::json(*conta) : nlohmann::json(nullptr)},
            {"CONTASEMCADASTRO", msgContasSemCadastro_},
            {"CONTAEXISTEEMOUTROSGRUPOS", msgContaExisteEmOutrosGrupos_},
            {"PLANODECONTASPADRAO", msgPlanoDeContasPadrao_},
            {"GRUPOINVALIDO", msgGrupoInvalido_}};
}

// ---- Validation ----

bool TVornDMPlanoEspec::ModoWeb() const {
    return GetSessao().Modo() == fw::ModoExecucao::Web;
}

bool TVornDMPlanoEspec::ModoLote() const {
    return GetSessao().Modo() == fw::ModoExecucao::Lote;
}

// True when somebody can answer a question. A web save counts as interactive; automatic saves,
// imports and batch runs do not.
bool TVornDMPlanoEspec::Interativo() const {
    return !Automatico() && !EhImportacao() && !ModoLote();
}

// Ends the post after the user chose to correct the row. Callers put nothing after it, so both
// routes must leave by an exception: the web one is a type of its own that the answer can
// recognise.
void TVornDMPlanoEspec::CancelarPostagem() const {
    if (ModoWeb()) throw fw::EnOperacaoCancelada();
    fw::Abort();
}

// A reserved-range warning: true when the user chose "Gravar".
bool TVornDMPlanoEspec::Gravar(const std::string& texto, std::string_view id) const {
    // The dialog returns the position of the chosen button, and "Gravar" is at 0. The identifier
    // tells the questions apart, for example "TVornDMPlanoEspec.ContaEspecCliClassif".
    return fw::nMessageDlg(texto, fw::TipoDialogo::Confirmacao, {"Gravar", "Corrigir"},
                           fmt::format("{}.{}", kClasseDMPlanoEspec, id)) == 0;
}

// Runs the base checks, fills in the values a save supplies, and only then applies the rules of
// this register. Reaching the end without an exception accepts the row.
void TVornDMPlanoEspec::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    fw::EscopoSessao escopo(GetSessao());
    auto& ds = CDS();
    // What the user changed, told apart from what the save rules are about to fill in.
    std::set<std::string> alterados;
    for (const TnField& campo : ds.Fields())
        if (fw::CampoAlterado(campo)) alterados.insert(fw::MaiusculaASCII(campo.Nome()));
    // Also loads the company's statement plans, which the checks below read.
    AplicarValoresAoGravar();
    const int empresa = ds.FieldByName(kCodigoEmpresa).AsInteger();
    const auto conta = ds.FieldByName(kContaCtb).AsInt64();
    // On the web a repeated code is refused here, before any question is asked, so the user does
    // not confirm warnings about an account that cannot be saved.
    if (ModoWeb() && ds.State() == EstadoDataSet::Insert) {
        if (GetSessao().SQL().PegarTemRegistro("PLANOESPEC", kContaCtb,
                                               "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                               {Variant(empresa), Variant(conta)}))
            throw fw::ENError("Plano de contas já cadastrado!");
        // An import places its accounts where its road numbers them: nobody is there to answer.
        if (!EhImportacao() && CfgDaEmpresa(empresa).NoIntervaloFornecedor(conta) &&
            !Gravar(std::string(fw::msg::VornSContaEspecForContaIntervaloFor), "ContaIntervaloForWeb"))
            throw fw::ENError("O registro não foi salvo. Revise o cadastro e salve novamente!");
    }
    // The set of changed fields was taken before the automatic values were applied. Building it
    // later would make the standard-chart check blame the user for fields filled by the program.
    ValidarIntervalos(alterados);
    fw::ValidarDemonstrativosConta(ds, demCtb_, GetSessao().SQL());
    ValidarImobilizado();
    ValidarMudancaTipo();
}

void TVornDMPlanoEspec::AplicarValoresAoGravar() {
    auto& ds = CDS();
    // Loads the plans of the row's company. Later steps of ValidarDado use them without loading
    // again, so this method has to run ahead of them.
    demCtb_.AtualizarDemonstrativosPlanoEspec(ds.FieldByName(kCodigoEmpresa).AsInteger());
    fw::AplicarValoresConta(ds, demCtb_,
                            CfgPlanoEspec().TipoGrupoDaClassificacao(ds.FieldByName(kClassif).AsString()),
                            GetSessao().GetUsuario().codigo);
    // A row posted without a nickname (an import, a web save) takes one from its description.
    const auto& descr = ds.FieldByName("DESCRCONTA");
    auto& apelido = ds.FieldByName("APELIDOCONTA");
    if (apelido.IsNull() && !descr.IsNull())
        fw::GravarAutomatico(apelido, Variant(fw::SugerirApelido(descr.AsString(), 10)));
}

// Client range first, so that it wins where ranges overlap; then suppliers; then the standard chart.
void TVornDMPlanoEspec::ValidarIntervalos(const std::set<std::string>& alterados) {
    // An account falls under one rule at most. With clients at 1000 to 1999 and suppliers at 1500
    // to 2500, account 1600 gets the client questions only.
    auto& ds = CDS();
    const auto conta = ds.FieldByName(kContaCtb).AsInt64();
    const auto& cfg = CfgPlanoEspec();
    // Asks up to three questions: type, classification, and the use of the range itself. An
    // analytic account with the expected classification still gets the third. Any "Corrigir" ends
    // the post, and a save nobody is watching skips them all.
    const auto avisos = [&](std::string_view msgTipo, std::string_view msgClassif,
                            std::string_view msgIntervalo, const std::string& classif, const char* prefixo) {
        if (!Interativo()) return;
        if (ds.FieldByName("TIPOCONTA").AsInteger() != fw::kContaAnalitica &&
            !Gravar(std::string(msgTipo), std::string(prefixo) + "TipoAnalitico"))
            CancelarPostagem();
        if (ds.FieldByName(kClassif).AsString() != classif &&
            !Gravar(std::string(msgClassif), std::string(prefixo) + "Classif"))
            CancelarPostagem();
        if (!Gravar(std::string(msgIntervalo), std::string(prefixo) + "Intervalo")) CancelarPostagem();
    };
    if (cfg.NoIntervaloCliente(conta))
        avisos(fw::msg::VornSContaEspecCliTipoAnalitico, fw::msg::VornSContaEspecCliClassifCli,
               fw::msg::VornSContaEspecCliContaIntervaloCli, cfg.ClassifCli, "ContaEspecCli");
    else if (cfg.NoIntervaloFornecedor(conta))
        avisos(fw::msg::VornSContaEspecForTipoAnalitico, fw::msg::VornSContaEspecForClassifFor,
               fw::msg::VornSContaEspecForContaIntervaloFor, cfg.ClassifFor, "ContaEspecFor");
    else if (cfg.UsaPlanoPadrao && !EhImportacao() && cfg.NoIntervaloPadrao(conta))
        ValidarContaPadrao(conta, alterados);
}

// A standard account comes from the standard chart: here only its statement lines may change, and only where
// the company's plan differs from the standard chart's.
void TVornDMPlanoEspec::ValidarContaPadrao(std::int64_t conta, const std::set<std::string>& alterados) {
    auto& ds = CDS();
    const auto& cfg = CfgPlanoEspec();
    const auto naPadrao =
        GetSessao().SQL().PegarQtdRegistro("PLANOPADRAO", "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta",
                                           {Variant(cfg.CodigoPadrao), Variant(conta)});
    const std::string msg(fw::msg::VornSContaPadraoForaIntervaloEspec);
    // The code lies in the standard interval but the standard chart lacks it. The web and batch
    // runs get an error on the field; on the desktop both answers end without posting, the first
    // after opening the standard chart's register.
    if (naPadrao == 0) {
        if (ModoWeb() || ModoLote()) throw fw::EnField(kContaCtb, msg);
        const int resposta =
            fw::nMessageDlg(fmt::format(fmt::runtime(fw::msg::VornSContaForaIntervaloEspec), conta),
                            fw::TipoDialogo::Confirmacao, {"Plano Padrão", "Plano Específico"},
                            fmt::format("{}.ContaForaIntervaloEspec", kClasseDMPlanoEspec));
        if (resposta == 0) AbrirCadastroPlanoPadrao();
        fw::Abort();
    }
    std::vector<std::string> linhas;
    for (const auto& d : fw::kDemonstrativosConta) {
        const std::string linha = std::string("CONTA") + d.nome;
        linhas.push_back(linha);
        if (!alterados.contains(linha)) continue;
        // A line may change only if the statement is in use and its plan differs from the standard
        // one. With CODIGODRE 5 here and 2 in the standard chart, CONTADRE is open; with 2 in both
        // it is refused.
        const bool planoProprio =
            demCtb_.UsaDemonst(d.tipo) &&
            ds.FieldByName(std::string("CODIGO") + d.nome).AsInteger() != CodigoPadraoDemonst(d.tipo);
        if (!planoProprio) throw fw::EnField(linha, msg);
    }
    // Everything else the user can see is locked. Hidden fields and the company are left out, and
    // the statement lines were already judged one by one above.
    for (TnField& campo : ds.Fields()) {
        if (!campo.Visible() || fw::MesmoTexto(campo.Nome(), kCodigoEmpresa)) continue;
        if (std::any_of(linhas.begin(), linhas.end(),
                        [&](const auto& l) { return fw::MesmoTexto(l, campo.Nome()); }))
            continue;
        if (alterados.contains(fw::MaiusculaASCII(campo.Nome()))) throw fw::EnField(kContaCtb, msg);
    }
}

// The tests go from cheap to costly: whether anyone can answer, whether a fixed-asset field
// changed, whether the asset module uses the account. Only when all three hold is the question
// asked, and an answer other than "Sim" stops the post.
void TVornDMPlanoEspec::ValidarImobilizado() {
    if (!Interativo()) return;
    auto& ds = CDS();
    if (!fw::ImobilizadoAlterado(ds)) return;
    if (!GetSessao().SQL().PegarTemRegistro(
            "PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
            {ds.FieldByName(kCodigoEmpresa).Value(), ds.FieldByName(kContaCtb).Value()}))
        return;
    if (fw::nMessageDlg(
            "Não é aconselhavel modificar informações sobre o imobilizado em contas contábeis que "
            "contenham algum lançamento no módulo Patrimonial!\nTem certeza que deseja executar esta "
            "operação?",
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
            fmt::format("{}.AlterarImobilizado", kClasseDMPlanoEspec)) != 0)
        CancelarPostagem();
}

// Guards one direction: an existing analytic account becoming synthetic. New rows and rows without
// an earlier type are let through.
void TVornDMPlanoEspec::ValidarMudancaTipo() {
    auto& ds = CDS();
    if (ds.State() == EstadoDataSet::Insert) return;
    const auto& tipo = ds.FieldByName("TIPOCONTA");
    if (tipo.OldValue().IsNull() || tipo.OldValue().AsInt() != fw::kContaAnalitica ||
        tipo.AsInteger() != fw::kContaSintetica)
        return;
    const fw::Valores chave{ds.FieldByName(kCodigoEmpresa).Value(), ds.FieldByName(kContaCtb).Value()};
    auto& sql = GetSessao().SQL();
    // The account may appear on either side of an entry, so both columns are tested with the same
    // parameter. The second table is queried only if the first has nothing.
    if (sql.PegarTemRegistro(
            "LCTOCTB", kCodigoEmpresa,
            "CODIGOEMPRESA = :pEmpresa AND (CONTACTBCRED = :pConta OR CONTACTBDEB = :pConta)", chave) ||
        sql.PegarTemRegistro("IMPLSALDOCTB", kCodigoEmpresa,
                             "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", chave))
        throw fw::EnField(kContaCtb, kMsgTipoComLancamentos);
}

// ---- Tree checker and delete guard ----

void TVornDMPlanoEspec::ChecarClassificacaoAoPostar() {
    // The classification before the change is the one remembered at the start of editing; when
    // none was remembered, the field's own old value is used.
    auto& ds = CDS();
    fw::ChecarClassificacaoAoPostar(
        classificacao_, kClassif, ds.State() == EstadoDataSet::Insert,
        classifAntesEdicao_.value_or(ds.FieldByName(kClassif).OldValue().AsString()),
        ds.FieldByName(kClassif).AsString(), ds.FieldByName("TIPOCONTA").AsInteger() == fw::kContaAnalitica,
        {ds.FieldByName(kCodigoEmpresa).Value()});
}

// Two refusals are made here: the tree checker's, raised again on the classification field, and
// that of a calculated account that has this one as a component.
void TVornDMPlanoEspec::ChecarExclusao() {
    auto& ds = CDS();
    const auto empresa = ds.FieldByName(kCodigoEmpresa).Value();
    const auto conta = ds.FieldByName(kContaCtb).Value();
    const auto classif = ds.FieldByName(kClassif).AsString();
    try {
        classificacao_.CheckDelete(classif, {empresa});
    } catch (const fw::EClassificacaoInvalida& e) {
        throw fw::EnField(kClassif, e.what());
    }
    // Entries, balances, distributions and relations refuse the delete before this runs (the framework asks
    // the uses registered for CONTACTB); a calculated account names its component in its own way.
    auto& con = GetSessao().GetConexao();
    auto& sql = GetSessao().SQL();
    // The table may not exist in a given database, so its column is checked first. An account
    // listed as its own component does not block its deletion, and the message names one
    // calculated account even if several use this one.
    if (fw::ColunaExisteNoBanco(con, "CALCPLANOESPEC", "CONTACTBCALC")) {
        const auto calculada = sql.PegarValorCampo("CALCPLANOESPEC", "CONTACTB",
                                                   "CODIGOEMPRESA = :pEmpresa AND CONTACTBCALC = :pConta AND "
                                                   "CONTACTB <> :pConta",
                                                   {empresa, conta});
        if (!calculada.IsNull())
            throw fw::EnField(kContaCtb,
                              fmt::format("Não é possível excluir a conta: ela compõe a conta calculada {}!",
                                          calculada.AsString()));
    }
}

// ---- Applying the rows ----

void TVornDMPlanoEspec::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    // A deleted row has only old values, hence the true argument. The classification is read now
    // and stored inside the callback, because the change may no longer exist when the commit
    // happens.
    const auto empresa = provider.PegarValorDelta(alteracao, kCodigoEmpresa, true);
    const auto conta = provider.PegarValorDelta(alteracao, kContaCtb, true);
    // The checker forgets the account only once the delete is committed.
    GetSessao().GetConexao().DepoisConfirmar(
        donoDepoisConfirmar_, [this, classif = provider.PegarValorDelta(alteracao, kClassif, true).AsString(),
                               empresa] { classificacao_.SincroDeletar(classif, {empresa}); });
    if (empresa.IsNull() || conta.IsNull()) return;
    const auto& cfg = CfgDaEmpresa(empresa.AsInt());
    // Only an account from the standard interval of a company that uses the standard chart goes on
    // to be recorded as declined; other deletes are finished at this point.
    if (!cfg.UsaPlanoPadrao || !cfg.NoIntervaloPadrao(conta.AsInt64())) return;
    // The company declines this standard account; a row already there says the same.
    try {
        // The values follow the order of the parameters in both statements, company, standard plan
        // and account, so one list serves the lookup and the insert.
        const fw::Valores chave{empresa, Variant(cfg.CodigoPadrao), conta};
        const char* condicao = "CODIGOEMPRESA = :pEmpresa AND CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta";
        if (!GetSessao().SQL().PegarTemRegistro("CONTAEXCLUIDA", kContaCtb, condicao, chave))
            fw::ExecutarSQLDireto(GetSessao().GetConexao(),
                                  "INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) VALUES "
                                  "(:pEmpresa, :pPadrao, :pConta)",
                                  chave);
    } catch (const fw::ENError& e) {
        // The general message comes first and the database's reason follows on the next line.
        // Throwing here makes the delete fail together with the record of it.
        throw fw::ENError(std::string(fw::msg::VornSContaNaoPodeApagarPlanoEspec) + "\n" + e.what());
    }
}

void TVornDMPlanoEspec::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    // Inserted rows have no earlier place in the chart, so only changed rows can create history.
    // Among those, one whose classification stayed the same is ignored as well.
    if (alteracao.tipo != fw::Alteracao::Tipo::Alterado) return;
    auto& provider = Provider();
    const auto antiga = provider.PegarValorDelta(alteracao, kClassif, true);
    const auto nova = provider.PegarValorDelta(alteracao, kClassif, false);
    if (antiga == nova) return;
    RegistrarHistoricoReclassificacao(alteracao);
}

// The account's place in the previous chart, written with the account in the same transaction.
void TVornDMPlanoEspec::RegistrarHistoricoReclassificacao(const fw::Alteracao& alteracao) {
    auto& provider = Provider();
    const auto empresa = provider.PegarValorDelta(alteracao, kCodigoEmpresa, false);
    // The generator receives a single account. Classification and description are the values
    // before the change, while the balance nature and the keys are the ones being saved: moving
    // 1.1.01 to 1.2.01 records 1.1.01.
    fw::TVornGerarPlanoEspecPlanoAnterior gerador(GetSessao());
    gerador.LstDadosConta()["1"] = fw::TRecContaCtb{
        .CodigoEmpresa = empresa.AsInt(),
        .CodigoEstab = 1,
        .ContaCtb = provider.PegarValorDelta(alteracao, kContaCtb, false).AsInt64(),
        .ClassifConta = provider.PegarValorDelta(alteracao, kClassif, true).AsString(),
        .DescrContaAnterior = provider.PegarValorDelta(alteracao, "DESCRCONTA", true).AsString(),
        .NaturSaldo = provider.PegarValorDelta(alteracao, "NATURSALDO", false).AsInt()};
    gerador.Executar();
    // The previous-chart register and consultation are notified by company after the generator has
    // run, so that they read its result.
    auto& instancias = GetSessao().Servico<fw::Instancias>();
    instancias.AtualizarDM("TVornDMPlanoEspecPlanoAnterior", empresa.AsString());
    instancias.AtualizarDM("TVornDCPlanoEspecPlanoAnterior", empresa.AsString());
}

// ---- Client and supplier accounts ----

int TVornDMPlanoEspec::ValidarInscricaoFederal(std::string_view inscricao, bool /*forcarTamanho*/) {
    // Returns 2 for a CNPJ, 1 for a CPF and -1 for neither. The CNPJ is tried first and only for
    // text that begins with a digit; AbrirCadastroPessoa uses the positive results as the
    // registration type.
    if (!inscricao.empty() && std::isdigit(static_cast<unsigned char>(inscricao.front())) &&
        fw::ValidarCNPJ(inscricao))
        return 2;
    if (fw::ValidarCPF(inscricao)) return 1;
    return -1;
}

// Finds a person by document in the group's accounts or in the company's own. No result means the
// person was not found; a person found without an account comes back with a null or zero code,
// which callers test separately.
std::optional<TVornDMPlanoEspec::ContaPessoa>
TVornDMPlanoEspec::AcharContaPessoa(int empresa, const std::string& documento, bool comGrupos) const {
    std::string sql;
    fw::Valores valores;
    if (comGrupos) {
        // The client/supplier group of the company's chart.
        sql = "SELECT G.CONTACTBCLI, G.CONTACTBFOR, P.NOMEPESSOA FROM GRUPESSOACONTACTB G JOIN PESSOA P ON "
              "G.CODIGOPESSOA = P.CODIGOPESSOA WHERE G.CODIGOGRUPESSOA = :pGrupo";
        valores.push_back(Variant(CfgDaEmpresa(empresa).CodigoGruPessoa));
    } else {
        sql = "SELECT G.CONTACTBCLI, G.CONTACTBFOR, P.NOMEPESSOA FROM PESSOACONTACTB G JOIN PESSOA P ON "
              "G.CODIGOPESSOA = P.CODIGOPESSOA WHERE G.CODIGOEMPRESA = :pEmpresa";
        valores.push_back(Variant(empresa));
    }
    // The document is compared both formatted and as plain digits, since the register may hold
    // either form. The order by person code makes the choice repeatable when several match: the
    // lowest code is taken.
    sql += " AND P.CODIGOPESSOA <> 0 AND (P.INSCRFEDERAL = :pFormatado OR P.INSCRFEDERAL = :pDigitos) "
           "ORDER BY G.CODIGOPESSOA";
    valores.push_back(Variant(fw::FormatarInscrFederal(documento)));
    valores.push_back(Variant(documento));
    auto rs = fw::ExecutarSQL(GetSessao().GetConexao(), sql, valores);
    std::optional<ContaPessoa> r;
    if (rs->RecordCount() > 0) r = ContaPessoa{rs->Valor(0, 0), rs->Valor(0, 1), rs->Valor(0, 2).AsString()};
    // The values were copied into the result first, so the record set can be released before
    // returning.
    fw::DestruirSQL(rs);
    return r;
}

void TVornDMPlanoEspec::NovaContaPessoa(bool cliente) {
    fw::EscopoSessao escopo(GetSessao());
    std::string digitado;
    if (!fw::nInputQuery("Inserindo uma nova conta...",
                         "Informe o CNPJ/CPF do cliente/fornecedor (apenas números):", digitado,
                         fmt::format("{}.CNPJCPF", kClasseDMPlanoEspec)))
        return;
    const auto documento = fw::LimparStrToInscricaoFederal(digitado);
    if (documento.empty()) throw fw::ENError(kMsgCpfCnpjInvalido);
    const int empresa = EmpresaAtual();
    const bool grupos = UsaGrupoForCli();
    // Checked before the search, because with groups on the query filters by the group code and 0
    // would only say that the person is missing, hiding the real cause.
    if (grupos && CfgDaEmpresa(empresa).CodigoGruPessoa == 0)
        throw fw::ENError(kMsgNumeroPessoaNaoEncontrado);
    const auto achada = AcharContaPessoa(empresa, documento, grupos);
    if (!achada) {
        // Without groups a missing person is an error. With groups the user is offered the person
        // register, and the document is kept so that the register opens filled in. No account is
        // opened in this call either way.
        if (!grupos) throw fw::ENError(kMsgPessoaNaoEncontrada);
        cpfCnpjPessoa_ = documento;
        if (fw::nMessageDlg(fmt::format(fmt::runtime(fw::msg::VornSCPFCNPJNovo), documento),
                            fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                            fmt::format("{}.CPFCNPJNovo", kClasseDMPlanoEspec)) == 0)
            AbrirCadastroPessoa();
        return;
    }
    const auto& conta = cliente ? achada->contaCli : achada->contaFor;
    if (conta.IsNull() || conta.AsInt64() == 0) throw fw::ENError(kMsgNumeroPessoaNaoEncontrado);
    AbrirContaPessoa(conta.AsInt64(), cliente, achada->nome);
}

// Fills a row with a person's account. If no insert is under way it appends one with numbering
// off, as the code comes from the person's record.
void TVornDMPlanoEspec::AbrirContaPessoa(std::int64_t conta, bool cliente, const std::string& nome) {
    const int empresa = EmpresaAtual();
    const auto& cfg = CfgDaEmpresa(empresa);
    auto& ds = CDS();
    if (ds.State() != EstadoDataSet::Insert) {
        autoContaDesligada_ = true;
        ds.Append();
    }
    ds.FieldByName(kCodigoEmpresa).SetValue(Variant(empresa));
    ds.FieldByName(kContaCtb).SetValue(Variant(conta));
    // The type is set before the classification, because changing the classification suggests the
    // nature at once and that suggestion looks at the company and the type already in the row.
    ds.FieldByName("TIPOCONTA").SetValue(Variant(fw::kContaAnalitica));
    ds.FieldByName(kClassif).SetValue(Variant(cliente ? cfg.ClassifCli : cfg.ClassifFor));
    // Cut to 50 characters without breaking an accented letter. Setting it also triggers the
    // nickname suggestion.
    ds.FieldByName("DESCRCONTA").SetValue(Variant(fw::CortarUTF8(nome, 50)));
}

nlohmann::json TVornDMPlanoEspec::ProcurarPessoaAjaxCloud(std::string_view inscricao,
                                                          std::string_view campo) {
    auto resposta = nlohmann::json::object();
    const int empresa = ValidaCodigoEmpresa(0);
    const bool cliente = fw::MesmoTexto(campo, "CTACLI");
    const auto documento = fw::LimparStrToInscricaoFederal(inscricao);
    if (documento.empty()) {
        // Nothing to look for: an empty document would match every person without one.
        resposta["CPFCNPJINVALIDO"] = kMsgCpfCnpjInvalido;
        return resposta;
    }
    const auto& cfg = CfgDaEmpresa(empresa);
    const bool grupos = UsaGrupoForCliDaEmpresa(empresa);
    std::optional<ContaPessoa> achada;
    // With groups on but no group configured, the search is skipped and the answer is the same as
    // for a person without an account.
    const bool semGrupoDaEmpresa = grupos && cfg.CodigoGruPessoa == 0;
    if (!semGrupoDaEmpresa) achada = AcharContaPessoa(empresa, documento, grupos);
    // Zero stands for "no account" from here on, covering both a null code and a person who was
    // not found.
    std::int64_t conta = 0;
    if (achada) {
        const auto& valor = cliente ? achada->contaCli : achada->contaFor;
        conta = valor.IsNull() ? 0 : valor.AsInt64();
    }
    // The outcomes exclude each other: no account for the person, person not found, or, with
    // groups only, an account already in the chart. If none applies, the answer has just the
    // values.
    if (semGrupoDaEmpresa || (achada && conta == 0)) {
        resposta["CLIFORNNAOENCONTRADO"] = 1;
    } else if (!achada) {
        if (grupos) {
            cpfCnpjPessoa_ = documento;
            resposta["INSCRFEDERALNAOINFORMADA"] =
                fmt::format(fmt::runtime(fw::msg::VornSCPFCNPJNovo), documento);
        } else {
            resposta["DATASETISEMPTY"] = kMsgPessoaNaoEncontrada;
        }
    } else if (grupos && GetSessao().SQL().PegarTemRegistro(
                             "PLANOESPEC", kContaCtb, "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                             {Variant(empresa), Variant(conta)})) {
        resposta["CADASTROEXISTENTE"] =
            "Registro com esta chave já cadastrada por outro usuário. O que deseja fazer?";
    }
    auto& ds = CDS();
    // Makes sure a row is open for the browser to fill. The values below travel in the answer and
    // are not written to that row here.
    if (!ds.EmEdicao()) ds.Append();
    if (grupos) resposta["CODIGOEMPRESA"] = empresa;
    // The values go out even beside a message: an unknown person gives code 0 and an empty
    // description, but still the type and the classification of the chosen side.
    resposta["CONTACTB"] = conta;
    resposta["TIPOCONTA"] = fw::kContaAnalitica;
    resposta["DESCRCONTA"] = achada ? achada->nome : std::string();
    resposta["CLASSIFCONTA"] = cliente ? cfg.ClassifCli : cfg.ClassifFor;
    return resposta;
}

// ---- Special accounts inserted at once ----

std::pair<std::string, std::string> TVornDMPlanoEspec::ClassificacaoNovaNoGrupo(int empresa,
                                                                                int grupo) const {
    // Finds the next second-level classification of a group. With 3, 3.01, 3.04 and 3.04.01 saved
    // and a second level two digits wide, the result is "3.05", together with the description of
    // account 3.
    const auto raiz = std::to_string(grupo);
    auto rs =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "SELECT CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa "
                        "AND (CLASSIFCONTA = :pRaiz OR CLASSIFCONTA LIKE :pFilhas)",
                        {Variant(empresa), Variant(raiz), Variant(raiz + ".%")});
    std::string descricao;
    int maior = 0;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto classif = rs->Valor(i, 0).AsString();
        if (classif == raiz) descricao = rs->Valor(i, 1).AsString();
        // Only second-level rows compete for the highest number; 3.04.01 is deeper and says
        // nothing about what is free at this level.
        if (fw::NivelClassificacao(classif) != 2) continue;
        // Skips the group and its dot, so "3.04" leaves "04". Text that is not all digits is
        // ignored, because the conversion to a number below would fail on it.
        const auto nivel = classif.substr(raiz.size() + 1);
        if (!nivel.empty() &&
            std::all_of(nivel.begin(), nivel.end(), [](unsigned char c) { return std::isdigit(c); }))
            maior = std::max(maior, std::stoi(nivel));
    }
    fw::DestruirSQL(rs);
    const auto larguras = fw::LargurasNiveis(GetMask(grupo));
    const int largura = larguras.size() > 1 ? larguras[1] : 0;
    // Numbering goes on after the highest and does not fill gaps. With a width of 2, 98 gives 99,
    // but 99 gives 100, which does not fit and is refused, as is a mask without a second level.
    const int proxima = maior + 1;
    if (largura == 0 || std::to_string(proxima).size() > static_cast<std::size_t>(largura))
        throw fw::ENError(fmt::format("Não há classificação livre no segundo nível do grupo {}!", grupo));
    return {fmt::format("{}.{:0{}}", raiz, proxima, largura), descricao};
}

TVornDMPlanoEspec::ContaEspecial TVornDMPlanoEspec::GravarContaEspecial() {
    auto& ds = CDS();
    try {
        // Nobody completes the record: the settings a user would choose take their plain values.
        const std::pair<const char*, Variant> padroes[] = {
            {"EMITIRBALANCO", Variant(1)},         {"CTRLSALDO", Variant(1)},
            {"TIPOCOTACAO", Variant(1)},           {"CONTAIMOB", Variant("0")},
            {"AJUSTEVALORPRESENTE", Variant("0")}, {"AJUSTEPATRIMONIAL", Variant("0")},
            {"IMPAIRMENT", Variant("0")}};
        // Only fields that exist and are still empty are filled, so values set by the events or by
        // the caller stay.
        for (const auto& [nome, valor] : padroes)
            if (auto* campo = ds.FindField(nome); campo && campo->IsNull()) campo->SetValue(valor);
        ds.Post();
        // Read between Post and Salvar, while the dataset is certain to be on the new row; what
        // the save does to the position no longer matters.
        ContaEspecial r{ds.FieldByName(kContaCtb).AsInt64(), ds.FieldByName(kClassif).AsString(),
                        ds.FieldByName("DESCRCONTA").AsString()};
        Salvar();
        return r;
    } catch (...) {
        // A refused account leaves nothing behind for the next call.
        if (ds.EmEdicao()) ds.Cancel();
        // Cancel covers a row still being edited; this also discards one that was posted to the
        // dataset but refused by the save, which the next call would otherwise try to save again.
        ds.CancelUpdates();
        throw;
    }
}

TVornDMPlanoEspec::ContaEspecial TVornDMPlanoEspec::InserirContaNoGrupo(int grupo) {
    if (grupo < 1 || grupo > 9) throw fw::ENError(fmt::format("Grupo {} inválido: informe de 1 a 9!", grupo));
    fw::EscopoSessao escopo(GetSessao());
    const int empresa = ValidaCodigoEmpresa(0);
    GetSessao().ExigirEmpresa(empresa);
    // Empties the dataset without leaving it inactive, and loads the checker with the company's
    // whole tree for the check at posting.
    FetchRegistros("1 = 0");
    auto& ds = CDS();
    try {
        ds.Append();
        ds.FieldByName(kCodigoEmpresa).SetValue(Variant(empresa));
        // Asks for exceptions instead of stored messages although this serves the web: the service
        // inserts at once, so any objection has to stop it. The returned code is therefore present
        // when it is used below.
        const auto conta = ProximaContaDoGrupo(grupo, false);
        const auto [classificacao, descricao] = ClassificacaoNovaNoGrupo(empresa, grupo);
        autoContaDesligada_ = true;
        ds.FieldByName(kContaCtb).SetValue(Variant(*conta));
        // Set before the classification for the sake of the nature suggestion, which for an
        // analytic account looks first for a synthetic one with the same classification.
        ds.FieldByName("TIPOCONTA").SetValue(Variant(fw::kContaAnalitica));
        ds.FieldByName(kClassif).SetValue(Variant(classificacao));
        ds.FieldByName("DESCRCONTA").SetValue(Variant(descricao));
    } catch (...) {
        // Cancelling also runs the AfterCancel event, which turns automatic numbering back on. The
        // save after this block needs no such care, as GravarContaEspecial undoes its own
        // failures.
        ds.Cancel();
        throw;
    }
    return GravarContaEspecial();
}

TVornDMPlanoEspec::ContaEspecial TVornDMPlanoEspec::InserirContaPessoa(std::string_view inscricao,
                                                                       bool cliente) {
    fw::EscopoSessao escopo(GetSessao());
    // The selected company is used, not the current row's, and access to it is required before
    // anything is read or written.
    const int empresa = ValidaCodigoEmpresa(0);
    GetSessao().ExigirEmpresa(empresa);
    const auto documento = fw::LimparStrToInscricaoFederal(inscricao);
    if (documento.empty()) throw fw::ENError(kMsgCpfCnpjInvalido);
    const bool grupos = UsaGrupoForCliDaEmpresa(empresa);
    if (grupos && CfgDaEmpresa(empresa).CodigoGruPessoa == 0)
        throw fw::ENError(kMsgNumeroPessoaNaoEncontrado);
    const auto achada = AcharContaPessoa(empresa, documento, grupos);
    // With groups on, the text says that the document is new and may be registered; without them,
    // that the person must be registered first. Nobody can be asked here, so both are errors.
    if (!achada)
        throw fw::ENError(grupos ? fmt::format(fmt::runtime(fw::msg::VornSCPFCNPJNovo), documento)
                                 : std::string(kMsgPessoaNaoEncontrada));
    const auto& valor = cliente ? achada->contaCli : achada->contaFor;
    if (valor.IsNull() || valor.AsInt64() == 0) throw fw::ENError(kMsgNumeroPessoaNaoEncontrado);
    // Tested before the dataset is emptied, so unsaved rows holding this code are still seen along
    // with the saved ones.
    if (ContaUsada(empresa, valor.AsInt64())) throw fw::ENError("Plano de contas já cadastrado!");
    FetchRegistros("1 = 0");
    try {
        // Appending here means AbrirContaPessoa finds the row already in insert and only fills it.
        // The company goes in first so that whatever reads the current row's company finds the
        // right one.
        CDS().Append();
        CDS().FieldByName(kCodigoEmpresa).SetValue(Variant(empresa));
        AbrirContaPessoa(valor.AsInt64(), cliente, achada->nome);
    } catch (...) {
        CDS().Cancel();
        throw;
    }
    return GravarContaEspecial();
}

// ---- Registers opened from here ----

// The register opens with the values filled; where it shows is the user interface's business.
void TVornDMPlanoEspec::AbrirCadastroPessoa() {
    constexpr const char* kPessoa = "TNurexDMPessoa";
    if (!fw::AcharClasse(kPessoa)) throw fw::EClasseNaoRegistrada(kPessoa);
    fw::EscopoSessao escopo(GetSessao());
    std::vector<std::pair<std::string, std::string>> valores;
    // The type is passed only when the document is recognised; otherwise the register opens with
    // the number alone and the type is left to the user.
    if (const int tipo = ValidarInscricaoFederal(cpfCnpjPessoa_, true); tipo > 0)
        valores.emplace_back("TIPOINSCR", std::to_string(tipo));
    valores.emplace_back("INSCRFEDERAL", cpfCnpjPessoa_);
    fw::nShowMessageConfig(fmt::format("Cadastre a pessoa do CNPJ/CPF {}.", cpfCnpjPessoa_), kPessoa,
                           std::move(valores));
}

// Opens the standard chart's register filled from the current row, then checks whether the account
// now exists there.
void TVornDMPlanoEspec::AbrirCadastroPlanoPadrao() {
    constexpr const char* kPlanoPadrao = "TVornDMPlanoPadrao";
    if (!fw::AcharClasse(kPlanoPadrao)) throw fw::EClasseNaoRegistrada(kPlanoPadrao);
    fw::EscopoSessao escopo(GetSessao());
    auto& ds = CDS();
    const auto& cfg = CfgPlanoEspec();
    fw::nShowMessageConfig("Cadastre a conta no plano de contas padrão.", kPlanoPadrao,
                           {{"CODIGOPADRAO", std::to_string(cfg.CodigoPadrao)},
                            {"CONTACTB", ds.FieldByName(kContaCtb).AsString()},
                            {"TIPOCONTA", ds.FieldByName("TIPOCONTA").AsString()},
                            {"CLASSIFCONTA", ds.FieldByName(kClassif).AsString()},
                            {"DESCRCONTA", ds.FieldByName("DESCRCONTA").AsString()}});
    // If the account was created meanwhile, the row on this screen is cancelled and the operation
    // ends, since the account now belongs to the standard chart. Otherwise control returns to
    // ValidarContaPadrao, which aborts the post but keeps the row for correction.
    if (GetSessao().SQL().PegarQtdRegistro("PLANOPADRAO", "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta",
                                           {Variant(cfg.CodigoPadrao), ds.FieldByName(kContaCtb).Value()}) >
        0) {
        fw::nMessageDlg(std::string(fw::msg::VornSContaCadastradaPlanoPadrao), fw::TipoDialogo::Informacao,
                        {"Ok"}, fmt::format("{}.ContaCadastradaPlanoPadrao", kClasseDMPlanoEspec));
        ds.Cancel();
        fw::Abort();
    }
}

// Registration happens during static initialisation. It has to stay below the declaration it uses,
// because objects at namespace level in one source file are initialised in the order they are
// written.
static const fw::RegistrarCadastro<TVornDMPlanoEspec, TVornDCPlanoEspec> regDMPlanoEspec{kClasseDMPlanoEspec,
                                                                                         kDeclDMPlanoEspec};
// Fields of the counterpart-account type look the account up in the chart of their row's company.
static const fw::RegistroLigacao ligacaoContaCpartPlanoEspec{"DICCONTACTBCPART",
                                                             {.classeConsulta = "VornDCPlanoEspec",
                                                              .classeCadastro = "VornDMPlanoEspec",
                                                              .camposChave = "CODIGOEMPRESA;CONTACTB",
                                                              .campoResultado = "DESCRCONTA"}};

} // namespace vorn
