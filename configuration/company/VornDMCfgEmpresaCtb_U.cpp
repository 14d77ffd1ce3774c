/*
 * Edits the accounting configuration, one CFGEMPRESACTB row per company, and limits what may
 * change once entries or a specific chart of accounts exist. DeclaracaoCfgEmpresaCtb builds the
 * fields in a desktop and a web variant, and the constructor picks one by the session's mode. Data
 * set events propose values, set the actions and refuse deletion. ValidarDado checks the row, and
 * a duplicate key that still reaches the database gets its own message. SincroCopiarDados collects
 * the companies written so that Refresh can clear their caches.
 */
#include "configuration/company/VornDMCfgEmpresaCtb_U.h"

#include "configuration/company/TelasOpcoes.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/data/Dicionario.h"
#include "framework/db/ErroBanco.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/TiposWeb.h"

#include <charconv>
#include <cstdint>
#include <fmt/format.h>
#include <limits>

namespace vorn {
namespace {

constexpr const char* kClasseDMCfgEmpresaCtb = "TVornDMCfgEmpresaCtb";
constexpr const char* kModuloNurex = "EXTERNO(\"VALIDARMODULOATUAL\" , [\"npmNurex\"])";
// Holds while PEGARLCTOCTBNUREX answers false for the row's company. The standard chart and the
// start date are locked by it alone, the generation form only together with a second test.
constexpr const char* kSemLctoNurex = "NOT( EXTERNO(\"PEGARLCTOCTBNUREX\" , [CODIGOEMPRESA]) )";

} // namespace

// The web client enables the company, chart and fiscal-year fields from HabilitarCamposAjax instead of
// the rules, and proposes no dates.
fw::DeclaracaoTela DeclaracaoCfgEmpresaCtb(bool web) {
    fw::DeclaracaoTela d{
        .tabela = "CFGEMPRESACTB",
        .chave = "CODIGOEMPRESA",
        .verificaSelecao = "CodigoEmpresa",
        // The accounting services declare the table.
        .tabelaPropria = false,
        .menus = {{.categoria = "50 Configurações",
                   .caption = "Configuração da Empresa",
                   .ordem = 20,
                   .atalho = "Ctrl+Shift+F12"},
                  {.modulos = {fw::ModuloSistema::Nurex},
                   .categoria = "10 Configurações",
                   .caption = "Configurações da Contabilidade",
                   .ordem = 20,
                   .controlaDireito = false}},
    };

    auto empresa = fw::GetDefinicao("CODIGOEMPRESA");
    empresa.required = true;
    // The two rules use the same module test with opposite signs: under npmNurex the field is
    // enabled but not shown, elsewhere it is shown but disabled.
    if (!web) {
        empresa.regras.habilitado = kModuloNurex;
        empresa.regras.visivel = fmt::format("NOT( {} )", kModuloNurex);
    }
    d.campos.push_back(fw::CampoDefinido("CODIGOEMPRESA", std::move(empresa)));

    fw::TnFieldDefinicao padrao{
        .caption = "Plano de Contas Padrão",
        .hint =
            "Informe código do plano contábil padrão. Para utilizar plano específico deixe o campo em branco",
        .tipo = fw::TipoCampo::Smallint,
        .tamanho = 4,
        .classeConsulta = "VornDCCfgPlanoPadrao",
        .camposChave = "CodigoPadrao",
        .camposLigacao = "CODIGOPADRAO",
        .campoResultado = "DescrPlano"};
    if (!web) padrao.regras.habilitado = kSemLctoNurex;
    // A typed 0 is turned into an empty field, because blank is what stands for a specific chart,
    // as the hint tells the user.
    padrao.regras.limpar = "IGUAL( CODIGOPADRAO , 0 )";
    d.campos.push_back(fw::CampoDefinido("CODIGOPADRAO", std::move(padrao)));

    fw::TnFieldDefinicao forma{.caption = "Geração do plano de contas em arquivos",
                               .tipo = fw::TipoCampo::Smallint,
                               .required = true,
                               .listaValores = "Código da Conta Contábil=1;Classificação da Conta Contábil=2;"
                                               "Classificação e Código da Conta Contábil=3"};
    // Stays editable while either condition holds, so a company that already has entries but no
    // generation form yet can still fill in this required field.
    if (!web)
        forma.regras.habilitado = fmt::format(
            "OR([{}, NOT( EXTERNO(\"PEGARFORMAGERACAOPLANOCONTA\" , [CODIGOEMPRESA]) )])", kSemLctoNurex);
    d.campos.push_back(fw::CampoDefinido("FORMAGERACAOPLANOCONTA", std::move(forma)));

    auto inicio = CampoData("Data Inicial do Exercício Social");
    inicio.required = true;
    auto fim = CampoData("Data Final do Exercício Social");
    fim.required = true;
    // Only the start date is locked by entries. The end date keeps no such rule because it may
    // still be moved later; ValidarDado refuses moving it earlier.
    if (!web) {
        inicio.regras.habilitado = kSemLctoNurex;
        // Proposed, not forced: the user may type another fiscal year.
        inicio.regras.valorProposto =
            "EXTERNO(\"SUGERIRDATAINIFIMEXERC\" , [\"DATAINICIAL\", CODIGOEMPRESA])";
        fim.regras.valorProposto = "EXTERNO(\"SUGERIRDATAINIFIMEXERC\" , [\"DATAFINAL\", CODIGOEMPRESA])";
    }
    d.campos.push_back(fw::CampoDefinido("DATAINICIALEXERC", std::move(inicio)));
    d.campos.push_back(fw::CampoDefinido("DATAFINALEXERC", std::move(fim)));

    auto origem = fw::DefinicaoSimNao("Informa Origem");
    origem.captionGrupo = "Digitação do Lançamento Contábil";
    d.campos.push_back(fw::CampoDefinido("INFORMAORIGEMLCTOCTB", std::move(origem)));
    d.campos.push_back(fw::CampoDefinido("INFORMACODIGOKAF", fw::DefinicaoSimNao("Informa Código KAF")));
    d.campos.push_back(fw::CampoDefinido("NUMERODCTO", fw::DefinicaoSimNao("Informa Número Documento")));
    auto diferencas =
        fw::DefinicaoSimNao("Utiliza Controle de Diferenças", "1",
                            "Informe SIM para as diferenças serem mostradas rapidamente na janela de "
                            "digitação dos lançamentos.");
    diferencas.padrao = fw::Variant("1");
    d.campos.push_back(fw::CampoDefinido("UTILDIFERENCALCTOCTB", std::move(diferencas)));
    d.campos.push_back(fw::CampoDefinido("UTILLOTE", fw::DefinicaoSimNao("Informa Lote")));
    d.campos.push_back(fw::CampoDefinido("UTILLISTAULTIMOSLCTOCTB",
                                         fw::DefinicaoSimNao("Utiliza Lista dos Últimos Lançamentos")));
    // The default is the text "1" because this field is a String; CONTROLAFECHAM below is a
    // Smallint and takes the number 1.
    d.campos.push_back(
        fw::CampoDefinido("EXIBEDESCTITDEBCRED", {.caption = "Mostrar Saldo e/ou Conta Sintética",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 1,
                                                  .required = true,
                                                  .padrao = fw::Variant("1"),
                                                  .listaValores = "Nenhum=0;Ambas=1;Saldo=2;Sintética=3"}));

    auto centro = fw::DefinicaoSimNao("Utiliza Centro de Custo");
    centro.captionGrupo = "Controle Gerencial por Centro de Custo";
    d.campos.push_back(fw::CampoDefinido("UTILCENTROCUSTO", std::move(centro)));
    auto inicioCentro = CampoData("Data Inicial Centro de Custo");
    // The three rules belong together: with cost centres on, the date is open and mandatory; with
    // them off, it is disabled and emptied, so no old date remains in a field the user cannot
    // reach.
    inicioCentro.regras.habilitado = "IGUAL( UTILCENTROCUSTO , 1 )";
    inicioCentro.regras.requerido = "IGUAL( UTILCENTROCUSTO , 1 )";
    inicioCentro.regras.limpar = "DIFERENTE( UTILCENTROCUSTO , 1 )";
    d.campos.push_back(fw::CampoDefinido("INICIOUTILCENTROCUSTO", std::move(inicioCentro)));

    d.campos.push_back(fw::CampoDefinido("CONTROLAFECHAM", {.caption = "Fechamento de Débito/Crédito",
                                                            .tipo = fw::TipoCampo::Smallint,
                                                            .tamanho = 1,
                                                            .required = true,
                                                            .padrao = fw::Variant(1),
                                                            .listaValores = "Empresa=1;Filial=2",
                                                            .captionGrupo = "Outros"}));
    d.campos.push_back(
        fw::CampoDefinido("CONSOLIDACONTACAIXA", fw::DefinicaoSimNao("Consolidar Conta Caixa no Diário")));
    d.campos.push_back({.nome = "CODIGOCONT", .caption = "Contador Responsável para Assinaturas"});
    // Both dates are part of the data set but are neither shown nor imported.
    for (const auto& [nome, caption] :
         {std::pair{"DATAINICIALLCTOUSU", "Data Inicial para Lançamentos do usuário"},
          std::pair{"DATAFINALLCTOUSU", "Data Final para Lançamentos do usuário"}}) {
        auto data = CampoData(caption);
        data.visible = false;
        data.naoImportar = true;
        d.campos.push_back(fw::CampoDefinido(nome, std::move(data)));
    }
    return d;
}

namespace {

// The web variant is built on its first use.
const fw::DeclaracaoTela& DeclaracaoWebCfgEmpresaCtb() {
    // A function-local static is built once, even under concurrent first calls, and lives until
    // the program ends, so the reference returned stays valid for every screen that holds it.
    static const fw::DeclaracaoTela web = DeclaracaoCfgEmpresaCtb(true);
    return web;
}

// The company the web client sends, first of a list or as "ACodigoEmpresa", as a number or its text; 0
// when the text is no company code (a value of another kind is refused with 400).
int EmpresaDoArgumento(const nlohmann::json& args) {
    const auto texto = fw::web::ArgumentoJson<std::string>(args, "ACodigoEmpresa").value_or("");
    std::int64_t empresa = 0;
    // The whole text has to be digits: "12a" stops at the letter, and an empty text or one with a
    // leading space fails to parse, so all three give 0.
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), empresa);
    if (ec != std::errc{} || p != texto.data() + texto.size()) empresa = 0;
    // The code must also fit a 16-bit column: 32767 passes, 40000 gives 0. Parsing into 64 bits
    // first lets the range be checked before the value is narrowed.
    return empresa > 0 && empresa <= std::numeric_limits<std::int16_t>::max() ? static_cast<int>(empresa) : 0;
}

fw::Data PrimeiroDia(int ano) {
    return fw::Data(ano, 1, 1);
}

} // namespace

TVornDMCfgEmpresaCtb::TVornDMCfgEmpresaCtb(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TVornDMCfgEmpresaCtb(s, d, DeclaracaoWebCfgEmpresaCtb()) {}

// The public constructor delegates here so that both declarations are at hand when the base class
// is initialised.
TVornDMCfgEmpresaCtb::TVornDMCfgEmpresaCtb(fw::Sessao& s, const fw::DeclaracaoTela& desktop,
                                           const fw::DeclaracaoTela& web)
    : TnDMClientDataSet(s, s.Modo() == fw::ModoExecucao::Web ? web : desktop) {
    // Publishes the two flags by name; each read goes through CarregarFlags and follows the
    // current row.
    RegistrarPropriedade("TemPlanoEspec", [this] { return fw::Variant(TemPlanoEspec()); });
    RegistrarPropriedade("TemLctoCtb", [this] { return fw::Variant(TemLctoCtb()); });
    RegistrarMetodo("HabilitarCamposAjax", [this](const nlohmann::json& args) {
        // A list names the company by position, where the framework's check of argument names cannot see it.
        const auto empresa = EmpresaDoArgumento(args);
        // The session's company check comes before any query on that company. Code 0 skips it
        // because HabilitarCamposAjax then returns its defaults without touching the database.
        if (empresa != 0) GetSessao().ExigirEmpresa(empresa);
        return HabilitarCamposAjax(empresa);
    });
}

// ---- Flags of the current company ----

void TVornDMCfgEmpresaCtb::CarregarFlags() {
    // The flags are cached under the company's code as text, with an empty text for a null
    // company. Moving from company 3 to 5 changes the key and runs both queries again; further
    // reads on 5 run none.
    const auto empresa = CDS().FieldByName("CODIGOEMPRESA").Value();
    const auto chave = empresa.IsNull() ? std::string() : empresa.AsString();
    if (empresaFlags_ == chave) return;
    // Reset first, so a row without a company reports false for both instead of the previous
    // company's answers.
    temPlanoEspec_ = false;
    temLctoCtb_ = false;
    if (!empresa.IsNull()) {
        auto& sql = GetSessao().SQL();
        temPlanoEspec_ =
            sql.PegarTemRegistro("PLANOESPEC", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa", {empresa});
        temLctoCtb_ =
            sql.PegarTemRegistro("LCTOCTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa", {empresa});
    }
    // Stored last: if a query throws, the key does not match and the next read tries again.
    empresaFlags_ = chave;
}

bool TVornDMCfgEmpresaCtb::TemPlanoEspec() {
    CarregarFlags();
    return temPlanoEspec_;
}

bool TVornDMCfgEmpresaCtb::TemLctoCtb() {
    CarregarFlags();
    return temLctoCtb_;
}

// Queries directly instead of using the cached flags, because the client asks about a company that
// need not be the current row. Without a valid code it answers with the defaults: no specific
// chart and no stored generation form.
nlohmann::json TVornDMCfgEmpresaCtb::HabilitarCamposAjax(int codigoEmpresa) const {
    nlohmann::json json{{"usaNurex", true}, {"temPlanoEspec", false}, {"temFormaGeracao", false}};
    if (codigoEmpresa <= 0) return json;
    auto& sql = GetSessao().SQL();
    const fw::Valores empresa{codigoEmpresa};
    json["temPlanoEspec"] =
        sql.PegarTemRegistro("PLANOESPEC", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa", empresa);
    json["temFormaGeracao"] =
        sql.PegarTemRegistro("CFGEMPRESACTB", "FORMAGERACAOPLANOCONTA", "CODIGOEMPRESA = :pEmpresa", empresa);
    return json;
}

// ---- Screen ----

void TVornDMCfgEmpresaCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    // The actions depend on whether the data set is empty, so they are set again after opening and
    // after each post.
    fw::DepoisDoEvento(ds, fw::Evento::AfterOpen, [this] {
        AtualizarAcoes();
        PosicionarNaEmpresaGlobal();
    });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { AtualizarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [this] { ProporExercicio(); });
    // A configuration row is never deleted from here.
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { RecusarExclusao(); });
    LigarErroAplicacao();
}

// One row per company, edited and never deleted: a company without one may still create it.
void TVornDMCfgEmpresaCtb::AtualizarAcoes() {
    // Action 1 stays off whatever the data; action 0 is on only while the data set has no row.
    HabilitaDesabilitaActions({1}, false);
    HabilitaDesabilitaActions({0}, CDS().IsEmpty());
}

// Thrown from BeforeDelete, so the deletion is cancelled before the row is removed.
void TVornDMCfgEmpresaCtb::RecusarExclusao() {
    throw fw::EnOperacaoCancelada();
}

void TVornDMCfgEmpresaCtb::ProporExercicio() {
    auto& ds = CDS();
    const int ano = fw::Data::Hoje().Ano();
    // Proposes 2, "Classificação da Conta Contábil" in the field's list, in either mode; only the
    // dates below depend on ProporDatasExercicio.
    fw::GravarAutomatico(ds.FieldByName("FORMAGERACAOPLANOCONTA"), fw::Variant(2));
    if (!ProporDatasExercicio()) return;
    // The proposal is the current calendar year: an insert made in 2024 gets 01/01/2024 to
    // 31/12/2024.
    fw::GravarAutomatico(ds.FieldByName("DATAINICIALEXERC"), fw::Variant(PrimeiroDia(ano)));
    fw::GravarAutomatico(ds.FieldByName("DATAFINALEXERC"), fw::Variant(fw::Data(ano, 12, 31)));
}

// The screen opens on the company the global parameter names.
void TVornDMCfgEmpresaCtb::PosicionarNaEmpresaGlobal() {
    auto& ds = CDS();
    const auto empresa = GetSessao().GetGlobais().LerInteiro("gCodigoEmpresa");
    // A global of 0 names no company, and outside Browse a row is being edited or inserted, so the
    // cursor is left alone. The result of Locate is not used: a company without a row is no error.
    if (empresa == 0 || ds.State() != fw::EstadoDataSet::Browse) return;
    ds.Locate("CODIGOEMPRESA", {fw::Variant(empresa)});
}

// A second row for a company, saved by another user meanwhile, is refused with its own message instead of
// the database's; the whole save is undone.
void TVornDMCfgEmpresaCtb::LigarErroAplicacao() {
    auto& provider = Provider();
    // Only a duplicate key is handled here; any other database error is passed on with Levantar.
    // The lambda refers to the provider that stores it.
    provider.OnUpdateError = [&provider](const fw::Alteracao& alteracao, const std::exception& erro) {
        if (fw::ErroBanco(erro) != static_cast<int>(fw::TipoErroBanco::ChaveDuplicada))
            return fw::AcaoReconciliacao::Levantar;
        // The last argument asks for the new value, since the code being written is the one that
        // clashed.
        const auto empresa = provider.PegarValorDelta(alteracao, "CODIGOEMPRESA", false);
        throw fw::ENError(
            fmt::format(fmt::runtime(fw::msg::ConfiguracaoEmpresaJaGravada), empresa.AsString()));
    };
}

void TVornDMCfgEmpresaCtb::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    // Forgets which company the flags belong to, so the next read queries again even for the same
    // company. An empty optional differs from every key, including the empty text of a null
    // company.
    empresaFlags_.reset();
    LigarErroAplicacao();
}

// ---- Validation ----

void TVornDMCfgEmpresaCtb::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto& empresa = ds.FieldByName("CODIGOEMPRESA");
    const bool inserindo = ds.State() == fw::EstadoDataSet::Insert;
    // Catches the usual duplicate before the save; one that another user stores after this query
    // is left to the handler in LigarErroAplicacao.
    if (inserindo && GetSessao().SQL().PegarTemRegistro("CFGEMPRESACTB", "CODIGOEMPRESA",
                                                        "CODIGOEMPRESA = :pEmpresa", {empresa.Value()}))
        throw fw::ENError(std::string(fw::msg::MaisDeUmaConfiguracaoEmpresa));

    const auto& inicio = ds.FieldByName("DATAINICIALEXERC");
    const auto& fim = ds.FieldByName("DATAFINALEXERC");
    // Equal dates are refused as well: a year from 01/01/2024 must end on 02/01/2024 or later.
    // With either date empty the comparison is skipped.
    if (!inicio.IsNull() && !fim.IsNull() && fim.Value().AsData() <= inicio.Value().AsData())
        throw fw::EnField("DATAFINALEXERC", std::string(fw::msg::VornSValidarData));
    // The remaining checks compare with stored values, which a new row does not have.
    if (inserindo) return;

    const auto& padrao = ds.FieldByName("CODIGOPADRAO");
    // The comparison comes first, so the query behind TemPlanoEspec runs only when the standard
    // chart has changed.
    if (!(padrao.Value() == padrao.OldValue()) && TemPlanoEspec())
        throw fw::EnField("CODIGOPADRAO", std::string(fw::msg::VornSPlanoContasNaoPodeAlterar));
    // The fiscal year may end later, never earlier, once there are entries.
    const auto fimAnterior = fim.OldValue();
    // Emptying the date counts as shortening the year. With 31/12/2024 stored and entries present,
    // 30/11/2024 is refused and 31/03/2025 is accepted; without entries both pass.
    if (!fimAnterior.IsNull() && (fim.IsNull() || fimAnterior.AsData() > fim.Value().AsData()) &&
        TemLctoCtb())
        throw fw::EnField("DATAFINALEXERC", std::string(fw::msg::VornSDataFinalExercicioNaoPodeAlterar));
}

// ---- After the save ----

void TVornDMCfgEmpresaCtb::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    // Takes the new and the old code, so if a row moved from company 3 to 5 both are noted; a side
    // without a value is skipped.
    for (const bool antigo : {false, true}) {
        const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", antigo);
        if (!empresa.IsNull()) alteradas_.insert(empresa.AsInt());
    }
}

// Salvar refreshes once its transaction committed: the caches of every session forget the companies saved.
void TVornDMCfgEmpresaCtb::Refresh() {
    // For each company, NotificarAlteracao announces the change and LimparEmpresa drops what this
    // session's own service holds.
    for (const int empresa : alteradas_) {
        fw::TnUtilCtb::NotificarAlteracao(empresa);
        GetSessao().Servico<fw::TnUtilCtb>().LimparEmpresa(empresa);
    }
    // Emptied before the base refresh, so a later Refresh without a save announces nothing; the
    // reload itself comes after the caches were cleared.
    alteradas_.clear();
    TnDMClientDataSet::Refresh();
}

// Registers the screen with the desktop declaration at start-up; the constructor swaps in the web
// one for web sessions.
static const fw::RegistrarCadastro<TVornDMCfgEmpresaCtb> regDMCfgEmpresaCtb{kClasseDMCfgEmpresaCtb,
                                                                            DeclaracaoCfgEmpresaCtb(false)};

} // namespace vorn
