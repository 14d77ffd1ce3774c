#include "company_chart/VornDMCfgPlanoEspec_U.h"

#include "framework/accounting/ContaPlanoContas.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/accounting/VornCfgPlanoContasConfiguraFieldsGrupoMascaras_U.h"
#include "framework/accounting/VornValidacaoCfgPlano_U.h"
#include "framework/data/Dicionario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <array>
#include <fmt/format.h>
#include <memory>
#include <set>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDMCfgPlanoEspec = "TVornDMCfgPlanoEspec";
// The statements in the order every step treats them.
constexpr std::array<std::string_view, 7> kDemonstrativosDMCfgPlanoEspec{"DRE",  "DRA",  "DOAR", "DVA",
                                                                         "DFCD", "DFCI", "DLPA"};
constexpr const char* kSemPlanoPadrao = "NOT(EXTERNO(\"USAPLANOPADRAO\" , [CODIGOEMPRESA]))";

fw::CampoTela ClassifCliFor(std::string nome, std::string caption, std::string hint) {
    return fw::CampoDefinido(
        std::move(nome),
        {.caption = std::move(caption),
         .hint = std::move(hint),
         .tipo = fw::TipoCampo::String,
         .tamanho = 30,
         .caracteresAceitos = "0123456789.",
         .captionGrupo = "Clientes/Fornecedores",
         .classeConsulta = "VornDCPlanoEspec",
         .classeCadastro = "VornDMPlanoEspec",
         .camposChave = "CodigoEmpresa;ClassifConta",
         .camposLigacao = "CODIGOEMPRESA;" + nome,
         .campoResultado = "DescrContaAux",
         // Chosen on a saved row of a company that keeps its own chart.
         .regras = {.habilitado = std::string("AND([NOT(IGUAL ( FORMSTATE(\"VornDMCfgPlanoEspec\") , "
                                              "\"dsInsert\" )),") +
                                  kSemPlanoPadrao + "])"}});
}

fw::DeclaracaoTela MontarDeclaracaoDMCfgPlanoEspec() {
    fw::DeclaracaoTela d{
        .tabela = "CFGPLANOESPEC",
        .caption = "Configuração do Plano de Contas Específico",
        .chave = "CODIGOEMPRESA",
        .verificaSelecao = "CodigoEmpresa",
        .tabelaPropria = false,
    };
    auto empresa = fw::GetDefinicao("CODIGOEMPRESA");
    empresa.required = true;
    d.campos.push_back(fw::CampoDefinido("CODIGOEMPRESA", std::move(empresa)));
    fw::AdicionarCamposGrupos(d.campos, fw::TnTipoPlanoConta::ntpcEspecifico);
    fw::AdicionarCamposDemonstrativos(d.campos, fw::TnTipoPlanoConta::ntpcEspecifico);
    auto grupo = fw::GetDefinicao("CODIGOGRUPESSOA");
    grupo.required = true;
    grupo.captionGrupo = "Clientes/Fornecedores";
    grupo.regras.habilitado = kSemPlanoPadrao;
    d.campos.push_back(fw::CampoDefinido("CODIGOGRUPESSOA", std::move(grupo)));
    d.campos.push_back(ClassifCliFor("CLASSIFCLIENTE", "Classificação Conta Cliente",
                                     "Informe a classificação contábil das contas clientes"));
    d.campos.push_back(ClassifCliFor("CLASSIFFORNEC", "Classificação Conta Fornecedor",
                                     "Informe a classificação contábil das contas dos fornecedores"));
    fw::TVornCfgPlanoContasConfiguraFieldsGrupoMascaras(d, fw::TnTipoPlanoConta::ntpcEspecifico).Configurar();
    return d;
}

// Built on first use: the person group and statement fields copy dictionary entries that lookups of this
// library link as it loads.
const fw::DeclaracaoTela& DeclaracaoTelaCfg() {
    static const fw::DeclaracaoTela declaracao = MontarDeclaracaoDMCfgPlanoEspec();
    return declaracao;
}

std::string CampoDemonstrativo(std::string_view demonstrativo) {
    return fmt::format("CODIGO{}", demonstrativo);
}

std::string Id(std::string_view pergunta) {
    return fmt::format("{}.{}", kClasseDMCfgPlanoEspec, pergunta);
}

bool Confirmado(const std::string& texto, std::string_view id) {
    return fw::nMessageDlg(texto, fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, Id(id)) == 0;
}

} // namespace

TVornDMCfgPlanoEspec::TVornDMCfgPlanoEspec(fw::Sessao& s) : TnDMClientDataSet(s, DeclaracaoTelaCfg()) {}

// ---- Standard chart of the company ----

std::optional<int> TVornDMCfgPlanoEspec::PlanoPadraoDaEmpresa(const fw::Variant& empresa) {
    // Standard charts belong to this program's module.
    if (!GetSessao().GetPersonalizacao().TemModulo(fw::ModuloSistema::Vorn)) return std::nullopt;
    if (empresa.IsNull()) return std::nullopt;
    const auto codigo = GetSessao().SQL().PegarValorCampo("CFGEMPRESACTB", "CODIGOPADRAO",
                                                          "CODIGOEMPRESA = :pEmpresa", {empresa});
    if (codigo.IsNull() || codigo.AsString().empty() || codigo.AsInt() == 0) return std::nullopt;
    return codigo.AsInt();
}

bool TVornDMCfgPlanoEspec::UsaPlanoPadrao() {
    return PlanoPadraoDaEmpresa(CDS().FieldByName("CODIGOEMPRESA").Value()).has_value();
}

int TVornDMCfgPlanoEspec::CodigoPadrao() {
    return PlanoPadraoDaEmpresa(CDS().FieldByName("CODIGOEMPRESA").Value()).value_or(0);
}

bool TVornDMCfgPlanoEspec::Interativo() const {
    return !Automatico() && !EhImportacao();
}

// ---- Typing ----

std::string TVornDMCfgPlanoEspec::PegarMascaraGrupo(std::string_view texto) {
    return fw::MascaraGrupoDoTexto(CDS(), texto);
}

std::string TVornDMCfgPlanoEspec::ClassifClienteDoKeyUp(std::uint16_t teclaVirtual, std::string_view texto) {
    return fw::TeclaClassificacao(teclaVirtual, texto, PegarMascaraGrupo(texto));
}

std::string TVornDMCfgPlanoEspec::ClassifFornecedorDoKeyUp(std::uint16_t teclaVirtual,
                                                           std::string_view texto) {
    return fw::TeclaClassificacao(teclaVirtual, texto, PegarMascaraGrupo(texto));
}

// ---- Screen ----

void TVornDMCfgPlanoEspec::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    fw::LigarFormatacaoClassificacoes(ds);
    fw::DepoisDoEvento(ds, fw::Evento::AfterOpen, [this] { AtualizarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { AtualizarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [this] {
        // The client and supplier accounts are chosen after the chart has accounts.
        EdClearField("CLASSIFCLIENTE");
        EdClearField("CLASSIFFORNEC");
        AvisarPlanoPadraoNaInsercao();
    });
}

// Inserting and deleting belong to a company without a standard chart; a company has one row at most.
void TVornDMCfgPlanoEspec::AtualizarAcoes() {
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    const bool propria = !PlanoPadraoDaEmpresa(empresa).has_value();
    HabilitaDesabilitaActions({0, 1}, propria);
    if (!CDS().IsEmpty()) HabilitaDesabilitaActions({0}, false);
}

void TVornDMCfgPlanoEspec::AvisarPlanoPadraoNaInsercao() {
    if (!Interativo() || !UsaPlanoPadrao()) return;
    fw::nShowMessage(
        "A empresa já possui código informado no campo \"Plano de Contas Padrão\" da tela de "
        "Configuração da Empresa. Favor Atualize o Plano de Contas ou elimine o código, caso deseje "
        "informar a máscara manualmente.");
}

// ---- Validation ----

void TVornDMCfgPlanoEspec::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    recuperarRelacionamentoDRE_ = false;
    const bool usaPadrao = UsaPlanoPadrao();
    if (usaPadrao && Interativo()) ValidarEmpresaComPlanoPadrao();
    if (ds.State() == fw::EstadoDataSet::Edit && fw::CampoAlterado(ds.FieldByName("CODIGOGRUPESSOA")) &&
        TemMovimentoCliFor())
        throw fw::ENError(std::string(fw::msg::VornSEmpresaTemCadastroCliForComMovEspec));
    if (!usaPadrao) {
        fw::ValidarMascarasGrupos(ds);
        ValidarClassificacoes();
    }
    fw::ValidarTiposGrupos(ds);
    fw::ValidarDemonstrativosDistintos(ds, kDemonstrativosDMCfgPlanoEspec);
    if (ds.State() != fw::EstadoDataSet::Insert) {
        ConfirmarAlteracaoDemonstrativos();
        PerguntarRestauracaoDRE();
    }
}

// Groups and person group come from the standard chart: only the statement plans may change here.
void TVornDMCfgPlanoEspec::ValidarEmpresaComPlanoPadrao() {
    for (const auto d : kDemonstrativosDMCfgPlanoEspec)
        if (fw::CampoAlterado(CDS().FieldByName(CampoDemonstrativo(d)))) return;
    throw fw::ENError(std::string(fw::msg::VornSEmpresaUsaPlanoPadrao));
}

void TVornDMCfgPlanoEspec::ValidarClassificacoes() {
    auto& ds = CDS();
    const auto existe = [&](const fw::TnField& classif) {
        return GetSessao().SQL().PegarTemRegistro(
            "PLANOESPEC", "CONTACTB",
            "CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA = :pClassif AND TIPOCONTA = 2",
            {ds.FieldByName("CODIGOEMPRESA").Value(), classif.Value()});
    };
    const auto& cliente = ds.FieldByName("CLASSIFCLIENTE");
    if (!cliente.IsNull() && !cliente.AsString().empty() && !existe(cliente))
        throw fw::EnField(cliente.Nome(), std::string(fw::msg::VornSCfgPlanosValClassifCli));
    const auto& fornecedor = ds.FieldByName("CLASSIFFORNEC");
    if (!fornecedor.IsNull() && !fornecedor.AsString().empty() && !existe(fornecedor))
        throw fw::EnField(fornecedor.Nome(), std::string(fw::msg::VornSCfgPlanosValClassifFor));
}

// The company shares the standard person group, keeps its own chart and has entries on its client or
// supplier accounts.
bool TVornDMCfgPlanoEspec::TemMovimentoCliFor() {
    const auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    auto cfg = GetSessao().GetConexao().ExecuteQuery(
        "SELECT G.USAGRUPESSOAPADRAO, C.CODIGOPADRAO FROM CFGEMPRESAGEM G INNER JOIN CFGEMPRESACTB C "
        "ON C.CODIGOEMPRESA = G.CODIGOEMPRESA WHERE G.CODIGOEMPRESA = :pCodigoEmpresa",
        {empresa});
    if (cfg->IsEmpty() || cfg->Valor(0, 0).AsString() != "1" || !cfg->Valor(0, 1).IsNull()) return false;
    for (const char* nome : {"CLASSIFCLIENTE", "CLASSIFFORNEC"}) {
        const auto& classif = ds.FieldByName(nome);
        if (classif.IsNull()) continue;
        const std::string contas = "SELECT P.CONTACTB FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = :pEmpresa "
                                   "AND P.CLASSIFCONTA = :pClassif";
        if (GetSessao().SQL().PegarTemRegistro(
                "LCTOCTB", "CHAVELCTOCTB",
                fmt::format("CODIGOEMPRESA = :pEmpresa AND (CONTACTBDEB IN ({0}) OR CONTACTBCRED IN ({0}))",
                            contas),
                {empresa, classif.Value()}))
            return true;
    }
    return false;
}

void TVornDMCfgPlanoEspec::ConfirmarAlteracaoDemonstrativos() {
    if (GetSessao().Modo() == fw::ModoExecucao::Web)
        ConfirmarWeb();
    else
        ConfirmarDesktop();
}

void TVornDMCfgPlanoEspec::ConfirmarDesktop() {
    for (const auto d : kDemonstrativosDMCfgPlanoEspec) {
        auto& campo = CDS().FieldByName(CampoDemonstrativo(d));
        if (!fw::CampoAlterado(campo)) continue;
        const auto mensagem =
            d == "DRE" ? fw::msg::VornSRelacDemonstContabLimparDRE : fw::msg::VornSRelacDemonstContabLimpar;
        if (Interativo() && Confirmado(fmt::format(fmt::runtime(mensagem), d), fmt::format("Limpar{}", d)))
            continue;
        fw::GravarAutomatico(campo, campo.OldValue());
        fw::Abort();
    }
}

void TVornDMCfgPlanoEspec::ConfirmarWeb() {
    auto& dre = CDS().FieldByName("CODIGODRE");
    if (fw::CampoAlterado(dre) &&
        !Confirmado(fmt::format(fmt::runtime(fw::msg::VornSRelacDemonstContabLimparDRE), "DRE"),
                    "LimparDRE")) {
        fw::GravarAutomatico(dre, dre.OldValue());
        throw fw::EnOperacaoCancelada();
    }
    bool outros = false;
    for (const auto d : kDemonstrativosDMCfgPlanoEspec)
        outros = outros || (d != "DRE" && fw::CampoAlterado(CDS().FieldByName(CampoDemonstrativo(d))));
    if (outros &&
        !Confirmado(std::string(fw::msg::VornSRelacDemonstContabLimparAtualizar), "LimparAtualizar"))
        throw fw::EnOperacaoCancelada();
}

void TVornDMCfgPlanoEspec::PerguntarRestauracaoDRE() {
    const auto& dre = CDS().FieldByName("CODIGODRE");
    if (!fw::CampoAlterado(dre) || dre.IsNull()) return;
    if (!GetSessao().SQL().PegarTemRegistro("PLANOESPECPLANODRE", "CONTACTB",
                                            "CODIGOEMPRESA = :pEmpresa AND CODIGODRE = :pCodigoDRE",
                                            {CDS().FieldByName("CODIGOEMPRESA").Value(), dre.Value()}))
        return;
    recuperarRelacionamentoDRE_ =
        Confirmado(std::string(fw::msg::VornSRelacDemonstContabRestaurar), "Restaurar");
}

// ---- After the row is written, in the same transaction ----

void TVornDMCfgPlanoEspec::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    if (alteracao.tipo != fw::Alteracao::Tipo::Alterado) return;
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", false);
    GuardarRelacionamentosDRE(empresa);
    for (const auto d : kDemonstrativosDMCfgPlanoEspec)
        AtualizarDemonstrativoContas(alteracao, empresa, d);
}

// The accounts still hold the links of the DRE plan being left: they are kept under that plan's code.
void TVornDMCfgPlanoEspec::GuardarRelacionamentosDRE(const fw::Variant& empresa) {
    auto& con = GetSessao().GetConexao();
    auto contas = con.ExecuteQuery("SELECT CODIGOEMPRESA, CONTACTB, CODIGODRE, CONTADRE FROM PLANOESPEC "
                                   "WHERE CODIGOEMPRESA = :pCODIGOEMPRESA AND CODIGODRE IS NOT NULL AND "
                                   "CONTADRE IS NOT NULL ORDER BY CONTACTB",
                                   {empresa});
    if (contas->IsEmpty()) return;
    fw::TBlockCommand bloco(con.PegarTipoCon());
    std::set<std::int64_t> planos;
    for (const auto& linha : contas->Linhas())
        if (planos.insert(linha[2].AsInt64()).second)
            bloco.Add(
                "DELETE FROM PLANOESPECPLANODRE WHERE CODIGOEMPRESA = :pEmpresa AND CODIGODRE = :pCodigoDRE",
                {empresa, linha[2]});
    for (const auto& linha : contas->Linhas())
        bloco.Add("INSERT INTO PLANOESPECPLANODRE (CODIGOEMPRESA, CONTACTB, CODIGODRE, CONTADRE) "
                  "VALUES (:pEmpresa, :pConta, :pCodigoDRE, :pContaDRE)",
                  {linha[0], linha[1], linha[2], linha[3]});
    bloco.ExecutarComTransacao(con);
}

void TVornDMCfgPlanoEspec::AtualizarDemonstrativoContas(const fw::Alteracao& alteracao,
                                                        const fw::Variant& empresa,
                                                        std::string_view demonstrativo) {
    const auto campo = CampoDemonstrativo(demonstrativo);
    const auto novo = Provider().PegarValorDelta(alteracao, campo, false);
    const auto antigo = Provider().PegarValorDelta(alteracao, campo, true);
    if (novo == antigo) return;
    // Every account moves to the new plan with no line chosen.
    GetSessao().GetConexao().ExecuteDirect(
        fmt::format("UPDATE PLANOESPEC SET {} = :pCodigo, CONTA{} = NULL WHERE CODIGOEMPRESA = :pEmpresa",
                    campo, demonstrativo),
        {novo, empresa});
    if (demonstrativo == "DRE") {
        if (!novo.IsNull()) RestaurarRelacionamentosDRE(empresa, novo);
    } else if (Interativo()) {
        fw::nShowMessage(
            fmt::format(fmt::runtime(fw::msg::VornSRelacCEDemonstContabLimparSucesso), demonstrativo));
    }
    const auto padrao = PlanoPadraoDaEmpresa(empresa);
    if (!padrao || novo.IsNull()) return;
    const auto doPadrao = GetSessao().SQL().PegarValorCampo("PLANOPADRAO", campo, "CODIGOPADRAO = :pPadrao",
                                                            {fw::Variant(*padrao)});
    if (doPadrao.IsNull() || doPadrao.AsInt64() != novo.AsInt64())
        fw::nShowMessage(
            fmt::format("Esta empresa passará a usar {} diferente do plano padrão.", demonstrativo));
}

void TVornDMCfgPlanoEspec::RestaurarRelacionamentosDRE(const fw::Variant& empresa,
                                                       const fw::Variant& codigoDRE) {
    if (!recuperarRelacionamentoDRE_) return;
    auto& con = GetSessao().GetConexao();
    auto guardados = con.ExecuteQuery("SELECT CONTACTB, CODIGODRE, CONTADRE FROM PLANOESPECPLANODRE "
                                      "WHERE CODIGOEMPRESA = :pCODIGOEMPRESA AND CODIGODRE = :pCODIGODRE",
                                      {empresa, codigoDRE});
    if (guardados->IsEmpty()) return;
    fw::TBlockCommand bloco(con.PegarTipoCon());
    for (const auto& linha : guardados->Linhas())
        bloco.Add("UPDATE PLANOESPEC SET CODIGODRE = :pCodigoDRE, CONTADRE = :pContaDRE "
                  "WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                  {linha[1], linha[2], empresa, linha[0]});
    bloco.ExecutarComTransacao(con);
}

// The statement plans of the configuration are checked by this screen's own rules (distinct plans, the
// question before the accounts' lines are cleared), not by the link check.
static const auto livresDMCfgPlanoEspec = [] {
    std::vector<std::unique_ptr<fw::RegistrarLigacaoLivre>> livres;
    for (const auto d : kDemonstrativosDMCfgPlanoEspec)
        livres.push_back(std::make_unique<fw::RegistrarLigacaoLivre>(
            fw::LigacaoLivreDef{.tabela = "CFGPLANOESPEC",
                                .campo = CampoDemonstrativo(d),
                                .motivo = "plano de demonstração conferido pelas regras da própria tela"}));
    return livres;
}();

static const fw::RegistrarClasse<TVornDMCfgPlanoEspec> regDMCfgPlanoEspec{
    kClasseDMCfgPlanoEspec, "TnDMClientDataSet",
    fw::AcoesDasEntradas({{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
                           .caption = "Configuração",
                           .ordem = 20}},
                         kClasseDMCfgPlanoEspec, "CodigoEmpresa")};

} // namespace vorn
