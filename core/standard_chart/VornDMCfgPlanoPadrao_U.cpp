/*
 * Builds the maintenance screen for CFGPLANOPADRAO, checks a row before it is posted and carries
 * changed statement plans onward as it is saved. ValidarDado runs the checks in a fixed order and
 * keeps the answer about the DRE account links in recuperarRelacionamentoDRE_. SincroCopiarDados
 * reads that flag later, inside the save, so validation has to come first. The person group's
 * account ranges are read from GRUPESSOA by Intervalos, which caches them by group code for the
 * getters and the range checks. The registration object at the end binds the class name to the
 * screen declaration.
 */
#include "core/standard_chart/VornDMCfgPlanoPadrao_U.h"

#include "core/standard_chart/PropagacaoDemonstrativosPadrao.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/accounting/VornCfgPlanoContasConfiguraFieldsGrupoMascaras_U.h"
#include "framework/accounting/VornValidacaoCfgPlano_U.h"
#include "framework/data/Dicionario.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// Registration and both statement-plan steps take the class name from here, so the three uses
// cannot drift apart.
constexpr const char* kClasseDMCfgPlanoPadrao = "TVornDMCfgPlanoPadrao";
// The statement plans in the order their codes are compared.
constexpr std::array<std::string_view, 7> kOrdemDemonstrativos{"DRE",  "DOAR", "DVA", "DFCD",
                                                               "DFCI", "DLPA", "DRA"};
// True while the form is inserting a row. The form name is spelled here without the leading T of
// kClasseDMCfgPlanoPadrao, so renaming one means changing the other by hand.
constexpr const char* kNaInsercao = "IGUAL(FORMSTATE(\"VornDMCfgPlanoPadrao\"), \"dsInsert\")";

// Builds one required bound of the account range. The upper limit 9999999999 is the largest number
// ten digits can hold and does not fit in 32 bits, hence Largeint and int64_t.
fw::CampoTela ContaIntervalo(std::string nome, std::string caption, std::string hint, std::string erro) {
    return fw::CampoDefinido(std::move(nome),
                             {.caption = std::move(caption),
                              .hint = std::move(hint),
                              .tipo = fw::TipoCampo::Largeint,
                              .tamanho = 10,
                              .required = true,
                              .minimo = fw::Variant(std::int64_t{0}),
                              .maximo = fw::Variant(std::int64_t{9999999999}),
                              .mensagemErro = std::move(erro),
                              // The accounts of a saved chart are numbered within this range.
                              .regras = {.habilitado = kNaInsercao}});
}

// Shared by the client and supplier boxes, so both take up to 30 digits and dots and use the same
// lookup. The enabled rule is the exact opposite of the one in ContaIntervalo: while a row is
// being inserted the range can be typed and these boxes cannot, and afterwards it is the other way
// round.
fw::CampoTela ClassifCliFor(std::string nome, std::string caption, std::string hint) {
    return fw::CampoDefinido(std::move(nome),
                             {.caption = std::move(caption),
                              .hint = std::move(hint),
                              .tipo = fw::TipoCampo::String,
                              .tamanho = 30,
                              .caracteresAceitos = "0123456789.",
                              .captionGrupo = "Clientes/Fornecedores",
                              .classeConsulta = "VornDCPlanoPadrao",
                              .classeCadastro = "VornDMPlanoPadrao",
                              .camposChave = "CodigoPadrao;ClassifConta",
                              .camposLigacao = "CODIGOPADRAO;" + nome,
                              .campoResultado = "DescrConta",
                              // Chosen once the chart has accounts.
                              .regras = {.habilitado = std::string("NOT(") + kNaInsercao + ")"}});
}

// The order of the steps matters: fields are appended first, by hand and by the framework helpers,
// then the lookup flag is set in one pass over all of them. A field added after that loop would
// keep whatever naConsulta value it came with.
fw::DeclaracaoTela MontarDeclaracaoDMCfgPlanoPadrao() {
    fw::DeclaracaoTela d{
        .tabela = "CFGPLANOPADRAO",
        .chave = "CODIGOPADRAO",
        // Declared in full with the chart tables every library reads.
        .tabelaPropria = false,
        .menus = {{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
                   .caption = "Configuração",
                   .ordem = 20}},
        .consulta = fw::ConsultaTela{.classe = "TVornDCCfgPlanoPadrao",
                                     .menus = {fw::EntradaConsulta(
                                         {.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
                                          .caption = "Configurações do Plano de Contas Padrão",
                                          .ordem = 20})},
                                     .tipos = {"CODIGOPADRAO"},
                                     .campoResultado = "DescrPlano",
                                     .camposChave = "CodigoPadrao"},
    };
    // Takes a copy of the dictionary definition and tightens it for this screen, so the shared
    // entry keeps its own limits. Codes run from 1 to 9999.
    auto codigo = fw::GetDefinicao("CODIGOPADRAO");
    codigo.required = true;
    codigo.minimo = fw::Variant(1);
    codigo.maximo = fw::Variant(9999);
    codigo.mensagemErro = "Valor inválido para código do Plano de Contas Padrão!";
    codigo.autoIncrementar = true;
    d.campos.push_back(fw::CampoDefinido("CODIGOPADRAO", std::move(codigo)));
    d.campos.push_back(fw::CampoDefinido("DESCRPLANO", {.caption = "Descrição",
                                                        .hint = "Descrição do plano padrão",
                                                        .tipo = fw::TipoCampo::String,
                                                        .tamanho = 50,
                                                        .required = true}));
    d.campos.push_back(ContaIntervalo("CONTAINICIAL", "Conta Inicial",
                                      "Intervalo inicial para a numeração de contas deste plano padrão",
                                      "Valor para Conta Inicial Inválido!"));
    d.campos.push_back(ContaIntervalo("CONTAFINAL", "Conta Final",
                                      "Intervalo final para a numeração de contas deste plano padrão",
                                      "Valor para Conta Final Inválido!"));
    fw::AdicionarCamposGrupos(d.campos, fw::TnTipoPlanoConta::ntpcPadrao);
    fw::AdicionarCamposDemonstrativos(d.campos, fw::TnTipoPlanoConta::ntpcPadrao);
    // Also a copy of the dictionary entry. It is required here because the client and supplier
    // ranges that ValidarIntervalos compares come from this group.
    auto grupo = fw::GetDefinicao("CODIGOGRUPESSOA");
    grupo.required = true;
    grupo.captionGrupo = "Clientes/Fornecedores";
    d.campos.push_back(fw::CampoDefinido("CODIGOGRUPESSOA", std::move(grupo)));
    d.campos.push_back(ClassifCliFor("CLASSIFCLIENTE", "Classificação Conta Cliente",
                                     "Informe a classificação contábil das contas clientes"));
    d.campos.push_back(ClassifCliFor("CLASSIFFORNEC", "Classificação Conta Fornecedor",
                                     "Informe a classificação contábil das contas fornecedores"));
    // The default has to remain one of the codes in listaValores; 10 is the Receita Federal entry
    // and 20 the COSIF one.
    d.campos.push_back(fw::CampoDefinido(
        "PLANOREFER", {.caption = "Plano Referencial",
                       .tipo = fw::TipoCampo::Smallint,
                       .tamanho = 2,
                       .required = true,
                       .padrao = fw::Variant(10),
                       .listaValores = "Plano Contas Receita Federal=10;Plano de Contas COSIF=20"}));

    // The lookup lists the charts by code and description.
    for (auto& c : d.campos)
        c.naConsulta = c.nome == "CODIGOPADRAO" || c.nome == "DESCRPLANO";
    // Comes last because it works on the declaration as a whole, with the group fields already in
    // it.
    fw::TVornCfgPlanoContasConfiguraFieldsGrupoMascaras(d, fw::TnTipoPlanoConta::ntpcPadrao).Configurar();
    return d;
}

} // namespace

std::string TVornDMCfgPlanoPadrao::PegarMascaraGrupo(std::string_view texto) {
    return fw::MascaraGrupoDoTexto(CDS(), texto);
}

// The mask is looked up again on each key from the text passed in, so it follows a change of the
// first digit: text starting with 3 uses MASCGRUPO3.
std::string TVornDMCfgPlanoPadrao::ClassifClienteDoKeyUp(std::uint16_t teclaVirtual, std::string_view texto) {
    return fw::TeclaClassificacao(teclaVirtual, texto, PegarMascaraGrupo(texto));
}

std::string TVornDMCfgPlanoPadrao::ClassifFornecedorDoKeyUp(std::uint16_t teclaVirtual,
                                                            std::string_view texto) {
    return fw::TeclaClassificacao(teclaVirtual, texto, PegarMascaraGrupo(texto));
}

// Setting the event to nullptr hands back the handler installed so far, which the new one then
// wraps. Without that, replacing AfterInsert would drop the handler that was there before.
void TVornDMCfgPlanoPadrao::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    fw::LigarFormatacaoClassificacoes(CDS());
    // The client and supplier accounts are chosen after the chart has accounts.
    auto anterior = CDS().SetEvento(fw::Evento::AfterInsert, nullptr);
    // The earlier handler runs first, so that clearing also removes any value it put into the two
    // classification fields.
    CDS().SetEvento(fw::Evento::AfterInsert, [this, anterior = std::move(anterior)](fw::TnClientDataSet& ds) {
        if (anterior) anterior(ds);
        LimparClassificacoes();
    });
}

// ClassifCliFor disables both boxes during an insert, so a value left in them could not be
// corrected on the screen.
void TVornDMCfgPlanoPadrao::LimparClassificacoes() {
    EdClearField("CLASSIFCLIENTE");
    EdClearField("CLASSIFFORNEC");
}

// Emptying the key is enough to force a new read: Intervalos does not accept an empty key as a
// cache hit, so the old numbers in intervalos_ are not served again.
void TVornDMCfgPlanoPadrao::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    chaveGruPessoa_.clear();
}

// Returns a reference to the cached member, so its contents change when a later call finds another
// group in the row. Copy the values if they must outlive such a call.
const TVornDMCfgPlanoPadrao::IntervalosGruPessoa& TVornDMCfgPlanoPadrao::Intervalos() {
    const auto& campo = CDS().FieldByName("CODIGOGRUPESSOA");
    const std::string chave = campo.IsNull() ? std::string{} : campo.AsString();
    // An empty key stands for both a null group and a cleared cache, so it must not count as a
    // hit.
    if (chave == chaveGruPessoa_ && !chave.empty()) return intervalos_;
    // Reset before the read, so that a null or unknown group yields 0..0 and not the ranges of the
    // group before it.
    intervalos_ = {};
    if (!campo.IsNull()) {
        const auto valores = GetSessao().SQL().PegarValoresCampo(
            "GRUPESSOA", "INTCONTACLIINI, INTCONTACLIFIM, INTCONTAFORINI, INTCONTAFORFIM",
            "CODIGOGRUPESSOA = :pGrupo", {campo.Value()});
        if (!valores.empty() && !valores[0].IsNull()) {
            // Values are taken by position, so the column list above and the member order of
            // IntervalosGruPessoa must match. A null counts as 0: columns 5000, 5999, null, null
            // give clients 5000..5999 and suppliers 0..0.
            const auto valor = [&](std::size_t i) { return valores[i].IsNull() ? 0 : valores[i].AsInt64(); };
            intervalos_ = {valor(0), valor(1), valor(2), valor(3)};
        }
    }
    chaveGruPessoa_ = chave;
    return intervalos_;
}

// The four getters all go through Intervalos, so they follow a change of group in the row without
// being told of it.
std::int64_t TVornDMCfgPlanoPadrao::GetIntervaloMinCli() {
    return Intervalos().minCli;
}
std::int64_t TVornDMCfgPlanoPadrao::GetIntervaloMaxCli() {
    return Intervalos().maxCli;
}
std::int64_t TVornDMCfgPlanoPadrao::GetIntervaloMinFor() {
    return Intervalos().minFor;
}
std::int64_t TVornDMCfgPlanoPadrao::GetIntervaloMaxFor() {
    return Intervalos().maxFor;
}

// Each check throws on failure, so the first problem found ends the validation and the later steps
// do not run. Three of the checks apply to a saved chart only, since they compare with what is
// already stored or in use.
void TVornDMCfgPlanoPadrao::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const bool editando = ds.State() == fw::EstadoDataSet::Edit;
    // Changing the group changes which accounts count as clients and suppliers, so it is refused
    // once companies following this chart have entries on such accounts.
    if (editando && fw::CampoAlterado(ds.FieldByName("CODIGOGRUPESSOA"))) {
        const auto empresas = EmpresasComMovimentoCliFor();
        if (!empresas.empty())
            throw fw::ENError(
                fmt::format(fmt::runtime(fw::msg::VornSEmpresaTemCadastroCliForComMovPadrao), empresas));
    }
    // Cleared on each validation, so an answer given for an earlier post cannot reach
    // SincroCopiarDados when the question is not asked again.
    recuperarRelacionamentoDRE_ = false;
    ValidarIntervalos();
    fw::ValidarMascarasGrupos(ds);
    ValidarClassificacoes();
    if (editando) ValidarIntervaloContasGravado();
    // Runs before the questions below, so the user is not asked about a set of plans that this
    // check refuses.
    fw::ValidarDemonstrativosDistintos(ds, kOrdemDemonstrativos);
    if (editando) ConfirmarAlteracaoDemonstrativos();
    fw::ValidarTiposGrupos(ds);
}

// Only a group with all four bounds at zero is stopped here. Clients 5000..5999 with suppliers
// 0..0 pass and go on to the range comparison.
void TVornDMCfgPlanoPadrao::ValidarGrupoPessoa() {
    const auto& i = Intervalos();
    // Client and supplier ranges both 0..0 always overlap: say what is really missing.
    if (i.minCli == 0 && i.maxCli == 0 && i.minFor == 0 && i.maxFor == 0)
        throw fw::EnField("CODIGOGRUPESSOA", std::string(kMsgGruPessoaSemIntervalos));
}

void TVornDMCfgPlanoPadrao::ValidarIntervalos() {
    const auto& ds = CDS();
    // Without a group the post stops at the required field.
    if (ds.FieldByName("CODIGOGRUPESSOA").IsNull()) return;
    ValidarGrupoPessoa();
    // The three ranges share one type, so the compiler would accept them in any order; keep
    // supplier, client, chart as the call below passes them.
    const fw::IntervaloContas fornecedor{GetIntervaloMinFor(), GetIntervaloMaxFor()};
    const fw::IntervaloContas cliente{GetIntervaloMinCli(), GetIntervaloMaxCli()};
    const fw::IntervaloContas contas{ds.FieldByName("CONTAINICIAL").AsInt64(),
                                     ds.FieldByName("CONTAFINAL").AsInt64()};
    fw::ValidarIntervalosCfgPlano(fornecedor, cliente, contas, "CONTAINICIAL");
}

void TVornDMCfgPlanoPadrao::ValidarClassificacoes() {
    auto& ds = CDS();
    // Looks for an account of type 2 in this same chart. A title account (type 1) carrying the
    // classification does not satisfy the check.
    const auto existe = [&](const fw::TnField& classif) {
        return GetSessao().SQL().PegarTemRegistro(
            "PLANOPADRAO", "CONTACTB",
            "CODIGOPADRAO = :pPadrao AND CLASSIFCONTA = :pClassif AND TIPOCONTA = 2",
            {ds.FieldByName("CODIGOPADRAO").Value(), classif.Value()});
    };
    // Both fields are optional: a null one is skipped, which is what lets a new chart be posted
    // with them cleared.
    const auto& cliente = ds.FieldByName("CLASSIFCLIENTE");
    if (!cliente.IsNull() && !existe(cliente))
        throw fw::EnField(cliente.Nome(), std::string(fw::msg::VornSCfgPlanosValClassifCli));
    const auto& fornecedor = ds.FieldByName("CLASSIFFORNEC");
    if (!fornecedor.IsNull() && !existe(fornecedor))
        throw fw::EnField(fornecedor.Nome(), std::string(fw::msg::VornSCfgPlanosValClassifFor));
}

// The screen already disables both bounds outside an insert; this also holds the rule for a change
// that does not come through those boxes. Whichever bound changed, the error is placed on
// CONTAINICIAL.
void TVornDMCfgPlanoPadrao::ValidarIntervaloContasGravado() {
    const auto& ds = CDS();
    if (fw::CampoAlterado(ds.FieldByName("CONTAINICIAL")) || fw::CampoAlterado(ds.FieldByName("CONTAFINAL")))
        throw fw::EnField("CONTAINICIAL", std::string(fw::msg::VornSCfgPlanoPadraoValIntContaPlanoEspec));
}

// "Empresas: " and the codes of the companies following this chart whose client or supplier accounts
// (accounts above the chart's range carrying the client or supplier classification) have entries; empty
// when there are none.
std::string TVornDMCfgPlanoPadrao::EmpresasComMovimentoCliFor() {
    const auto& ds = CDS();
    std::vector<fw::Variant> classificacoes;
    for (const char* nome : {"CLASSIFCLIENTE", "CLASSIFFORNEC"})
        if (!ds.FieldByName(nome).IsNull()) classificacoes.push_back(ds.FieldByName(nome).Value());
    // With no classification there is nothing to search for, and the query would otherwise need an
    // empty IN list, which is not valid SQL.
    if (classificacoes.empty()) return {};
    const std::string lista = classificacoes.size() == 1 ? ":pClassif1" : ":pClassif1, :pClassif2";
    // The same placeholder list goes into all three IN clauses; only parameter names are formatted
    // into the text, while the values are bound. CONTAFINAL is read from the stored row through
    // the join, not from the row being edited.
    const auto sql = fmt::format(
        "SELECT DISTINCT PE.CODIGOEMPRESA FROM PLANOESPEC PE "
        "INNER JOIN CFGEMPRESACTB CEC ON CEC.CODIGOEMPRESA = PE.CODIGOEMPRESA "
        "INNER JOIN CFGPLANOPADRAO CPP ON CPP.CODIGOPADRAO = CEC.CODIGOPADRAO "
        "WHERE CEC.CODIGOPADRAO = :pPadrao AND PE.CONTACTB > CPP.CONTAFINAL AND PE.CLASSIFCONTA IN ({0}) "
        "AND EXISTS (SELECT 1 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = PE.CODIGOEMPRESA AND "
        "(L.CONTACTBDEB IN (SELECT P2.CONTACTB FROM PLANOESPEC P2 WHERE P2.CODIGOEMPRESA = PE.CODIGOEMPRESA "
        "AND P2.CLASSIFCONTA IN ({0})) OR L.CONTACTBCRED IN (SELECT P3.CONTACTB FROM PLANOESPEC P3 "
        "WHERE P3.CODIGOEMPRESA = PE.CODIGOEMPRESA AND P3.CLASSIFCONTA IN ({0})))) "
        "ORDER BY PE.CODIGOEMPRESA",
        lista);
    // Named parameters bind once each, in order of first appearance.
    std::vector<fw::Variant> valores{ds.FieldByName("CODIGOPADRAO").Value()};
    valores.insert(valores.end(), classificacoes.begin(), classificacoes.end());
    auto rs = GetSessao().GetConexao().ExecuteQuery(sql, valores);
    if (rs->IsEmpty()) return {};
    std::string codigos;
    // DISTINCT and ORDER BY in the query give each company once and in order, so companies 3 and 7
    // come out as "3,7".
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        codigos += (codigos.empty() ? "" : ",") + rs->Valor(i, 0).AsString();
    return "Empresas: \r\n" + codigos;
}

// A batch run asks too: its answers come from the command line, which fails naming a question left open.
bool TVornDMCfgPlanoPadrao::Interativo() const {
    // Either an automatic run or an import is enough to turn the questions off. The asking step
    // and the saving step both receive this result.
    return !Automatico() && !EhImportacao();
}

// An override replaces the questions entirely and has to record the answer through
// SetRecuperarRelacionamentoDRE, because ValidarDado has just reset the flag to false.
void TVornDMCfgPlanoPadrao::ConfirmarAlteracaoDemonstrativos() {
    recuperarRelacionamentoDRE_ =
        ConfirmarAlteracaoDemonstrativosPadrao(CDS(), GetSessao().SQL(),
                                               {.web = GetSessao().Modo() == fw::ModoExecucao::Web,
                                                .interativo = Interativo(),
                                                .classe = kClasseDMCfgPlanoPadrao});
}

// Inside the saving transaction: a failure leaves the configuration unsaved too.
void TVornDMCfgPlanoPadrao::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    // Inserted and deleted rows stop here; only a change to a stored chart is propagated.
    if (alteracao.tipo != fw::Alteracao::Tipo::Alterado) return;
    auto& provider = Provider();
    PlanosAlterados planos;
    // Filled by position in fw::kDemonstrativosConta, whose order is separate from
    // kOrdemDemonstrativos. The size of planos drives the loop, so that table must have at least
    // as many entries.
    for (std::size_t i = 0; i < planos.size(); ++i) {
        const auto campo = std::string("CODIGO") + fw::kDemonstrativosConta[i].nome;
        planos[i] = {provider.PegarValorDelta(alteracao, campo, false),
                     provider.PegarValorDelta(alteracao, campo, true)};
    }
    PropagarDemonstrativosPadrao(GetSessao().GetConexao(),
                                 provider.PegarValorDelta(alteracao, "CODIGOPADRAO", false), planos,
                                 recuperarRelacionamentoDRE_,
                                 {.web = GetSessao().Modo() == fw::ModoExecucao::Web,
                                  .interativo = Interativo(),
                                  .classe = kClasseDMCfgPlanoPadrao});
}

// Constructed during static initialisation, which is when the declaration is built; anything
// MontarDeclaracaoDMCfgPlanoPadrao calls has to be usable that early.
static const fw::RegistrarCadastro<TVornDMCfgPlanoPadrao> regDMCfgPlanoPadrao{
    kClasseDMCfgPlanoPadrao, MontarDeclaracaoDMCfgPlanoPadrao()};

} // namespace vorn
