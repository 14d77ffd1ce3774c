#include "configuration/company/VornDMOpcaoIFRS_U.h"

#include "configuration/company/MensagensOpcoesEmpresa.h"
#include "configuration/company/TelasOpcoes.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/data/Dicionario.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMOpcaoIFRS = "TVornDMOpcaoIFRS";
constexpr const char* kClasseModelo = "TVornDMOpcaoIFRSModelo";
constexpr const char* kClasseStatus = "TVornDMSTatusExercSocialCTB";

fw::DeclaracaoTela MontarDeclaracaoDMOpcaoIFRS(bool consulta) {
    fw::DeclaracaoTela d{
        .tabela = "OPCAOIFRS",
        .sql = "Select t_t.CODIGOEMPRESA,t_t.DATAOPCAO,t_t.QTDMESSICLOOPER,t_t.CTRLAATIVIDADE,"
               "t_t.DATAINIATIVIDADE,t_t.CTRLAATIVBIOLOGICO from OPCAOIFRS t_t /*SELECAO*/ "
               "ORDER BY t_t.CODIGOEMPRESA",
        .alias = "t_t",
        .chave = "CODIGOEMPRESA",
        .verificaSelecao = "CODIGOEMPRESA",
    };
    auto empresa = fw::GetDefinicao("CODIGOEMPRESA");
    empresa.required = true;
    auto dataOpcao =
        CampoData(consulta ? "Data Opção" : "Data Adoção", "Informe uma data para a adoção do IFRS");
    dataOpcao.required = true;
    auto ciclo = fw::GetDefinicao("DICINTEIRO2");
    ciclo.caption = "Prazo Ciclo Operacional";
    ciclo.hint = "Informe a quantidade de meses que compõem o ciclo operacional da empresa";
    ciclo.padrao = fw::Variant(99);
    auto dataAtividade = CampoData("Data Inicial Controle Atividades");
    dataAtividade.regras.habilitado = "IGUAL ( CTRLAATIVIDADE, 1)";
    dataAtividade.regras.requerido = "IGUAL ( CTRLAATIVIDADE, 1)";
    dataAtividade.regras.limpar = "IGUAL ( CTRLAATIVIDADE, 0)";
    d.campos = {{.nome = "CODIGOEMPRESA", .definicao = std::move(empresa)},
                {.nome = "DATAOPCAO", .definicao = std::move(dataOpcao)},
                {.nome = "QTDMESSICLOOPER", .definicao = std::move(ciclo)},
                {.nome = "CTRLAATIVIDADE", .definicao = CampoSimNao("Controla Atividades")},
                {.nome = "DATAINIATIVIDADE", .definicao = std::move(dataAtividade)},
                {.nome = "CTRLAATIVBIOLOGICO", .definicao = CampoSimNao("Controla Ativos Biológicos")}};
    if (!consulta) d.detalhes = {{.classe = kClasseModelo, .camposLigacao = "CODIGOEMPRESA"}};
    return d;
}

fw::GeradorAcoes AcoesOpcaoIFRS() {
    constexpr int vorn = static_cast<int>(fw::ModuloSistema::Vorn);
    constexpr int nurex = static_cast<int>(fw::ModuloSistema::Nurex);
    return AcoesOpcao(
        kClasseDMOpcaoIFRS, "CODIGOEMPRESA",
        {{.modulos = {vorn}, .categoria = "50 Configurações", .caption = "Optante pelo IFRS", .ordem = 40},
         {.modulos = {nurex},
          .categoria = "10 Configurações",
          .caption = "Optante pelo IFRS",
          .ordem = 4,
          .controlaDireito = false}});
}

} // namespace

const fw::DeclaracaoTela& DeclaracaoOpcaoIFRS(bool consulta) {
    static const fw::DeclaracaoTela manutencao = MontarDeclaracaoDMOpcaoIFRS(false);
    static const fw::DeclaracaoTela lookup = MontarDeclaracaoDMOpcaoIFRS(true);
    return consulta ? lookup : manutencao;
}

TVornDMOpcaoIFRS::TVornDMOpcaoIFRS(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoOpcaoIFRS(false)), alteradas_([&s](int empresa) {
          fw::ControleOpcaoIFRS(s).LimparChave(empresa);
          fw::TnUtilOpcaoIFRS::NotificarAlteracao(empresa);
          fw::TControleExercicioSocialCtb::NotificarAlteracao(empresa);
      }) {}

void TVornDMOpcaoIFRS::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    CriarStatusExecSocial();
}

std::string TVornDMOpcaoIFRS::ChavePrimaria() const {
    return "CODIGOEMPRESA";
}

std::string TVornDMOpcaoIFRS::PegarVerificaSelecao() const {
    return "CODIGOEMPRESA";
}

void TVornDMOpcaoIFRS::CriarStatusExecSocial() {
    CriarDetalhe(kClasseStatus, "CODIGOEMPRESA");
}

void TVornDMOpcaoIFRS::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    fw::DepoisDoEvento(ds, fw::Evento::AfterOpen, [this] { AtualizarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { AtualizarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterDelete, [this] { AtualizarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { ChecarMovimentoIFRS(); });
}

// One option per company: a new one only while the company has none, saved or not.
void TVornDMOpcaoIFRS::AtualizarAcoes() {
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    const bool temOpcao =
        !CDS().IsEmpty() ||
        (!empresa.IsNull() && GetSessao().SQL().PegarTemRegistro("OPCAOIFRS", "CODIGOEMPRESA",
                                                                 "CODIGOEMPRESA = :pEmpresa", {empresa}));
    HabilitaDesabilitaActions({0}, !temOpcao);
}

void TVornDMOpcaoIFRS::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    if (ds.State() == fw::EstadoDataSet::Insert &&
        GetSessao().SQL().PegarTemRegistro("OPCAOIFRS", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                           {empresa}))
        throw fw::ENError(msg::OpcaoIFRSJaExiste);
    const auto& inicioAtividade = ds.FieldByName("DATAINIATIVIDADE");
    if (ds.FieldByName("CTRLAATIVIDADE").AsString() == "1" && !inicioAtividade.IsNull() &&
        inicioAtividade.AsData() < ds.FieldByName("DATAOPCAO").AsData())
        throw fw::EnField("DATAINIATIVIDADE", msg::DataAtividadeAnteriorOpcao);
}

// Adjustment entries of the adoption (origin "AI") depend on the option.
void TVornDMOpcaoIFRS::ChecarMovimentoIFRS() {
    const auto empresa = CDS().FieldByName("CODIGOEMPRESA").Value();
    if (GetSessao().SQL().PegarTemRegistro(
            "LCTOCTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa AND CODIGOORIGLCTOCTB = 'AI'", {empresa}))
        throw fw::ENError(msg::OpcaoIFRSComMovimento);
}

// ---- In the saving transaction ----

void TVornDMOpcaoIFRS::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    if (alteracao.tipo == fw::Alteracao::Tipo::Inserido) AbrirPrimeiroPeriodo(alteracao);
    EmpresaAlterada(alteracao);
}

void TVornDMOpcaoIFRS::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    GetSessao().Servico<fw::TControleExercicioSocialCtb>().Clear();
    EmpresaAlterada(alteracao);
}

// The company's fiscal years start being controlled at the option date.
void TVornDMOpcaoIFRS::AbrirPrimeiroPeriodo(const fw::Alteracao& alteracao) {
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", false).AsInt();
    const auto data = Provider().PegarValorDelta(alteracao, "DATAOPCAO", false).AsData();
    auto& exercicio = GetSessao().Servico<fw::TControleExercicioSocialCtb>();
    exercicio.SetCodigoEmpresa(empresa);
    exercicio.SetData(data);
    exercicio.CriarPeriodoEmAberto(data, GetSessao().GetUsuario().codigo);
}

void TVornDMOpcaoIFRS::EmpresaAlterada(const fw::Alteracao& alteracao) {
    const bool excluido = alteracao.tipo == fw::Alteracao::Tipo::Excluido;
    alteradas_.Alterada(Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", excluido).AsInt());
}

void TVornDMOpcaoIFRS::Refresh() {
    TnDMClientDataSet::Refresh();
    if (alteradas_.AvisarDepoisDoCommit()) GetSessao().Servico<fw::Instancias>().AtualizarDM(kClasseStatus);
}

static const fw::RegistrarClasse<TVornDMOpcaoIFRS> regDMOpcaoIFRS{kClasseDMOpcaoIFRS, "TnDMClientDataSet",
                                                                  AcoesOpcaoIFRS()};

} // namespace vorn
