/*
 * Declares the IFRS option screen and registers it twice: in full, with menus, lookup and
 * fiscal-year detail, and as a reduced variant that shares the same validation and saving code. A
 * post goes through ValidarDado, and a delete through ChecarMovimentoIFRS, before anything is
 * saved. While saving, the Sincro hooks take one changed row at a time, open the first period for
 * an insert and note the company in alteradas_. Refresh then announces the noted companies, so the
 * order is save, commit, Refresh.
 */
#include "configuration/company/VornDMOpcaoIFRS_U.h"

#include "configuration/company/MensagensOpcoesEmpresa.h"
#include "configuration/company/TelasOpcoes.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/data/Dicionario.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMOpcaoIFRS = "TVornDMOpcaoIFRS";
// Must match the names under which the two detail classes are registered, because details are
// created and updated by class name.
constexpr const char* kClasseModelo = "TVornDMOpcaoIFRSModelo";
constexpr const char* kClasseStatus = "TVornDMSTatusExercSocialCTB";

constexpr const char* kCampoDataOpcaoIFRS = "DATAOPCAO";

fw::DeclaracaoTela MontarDeclaracaoDMOpcaoIFRS() {
    fw::DeclaracaoTela d{
        .tabela = "OPCAOIFRS",
        .chave = "CODIGOEMPRESA",
        .detalhes = {{.classe = kClasseModelo, .camposLigacao = "CODIGOEMPRESA"}},
        .verificaSelecao = "CODIGOEMPRESA",
        // The accounting services that read the option declare the table.
        .tabelaPropria = false,
        .menus = {{.categoria = "50 Configurações", .caption = "Optante pelo IFRS", .ordem = 40},
                  {.modulos = {fw::ModuloSistema::Nurex},
                   .categoria = "10 Configurações",
                   .caption = "Optante pelo IFRS",
                   .ordem = 4,
                   .controlaDireito = false}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCOpcaoIFRS",
                             .menus = {{.modulos = {fw::ModuloSistema::Nurex, fw::ModuloSistema::Vorn},
                                        .categoria = "10 Configurações\\00 Consultas",
                                        .caption = "Optante pelo IFRS",
                                        .controlaDireito = false}}},
    };
    auto dataOpcao = CampoData("Data Adoção", "Informe uma data para a adoção do IFRS");
    dataOpcao.required = true;
    auto ciclo = fw::GetDefinicao("DICINTEIRO2");
    ciclo.caption = "Prazo Ciclo Operacional";
    ciclo.hint = "Informe a quantidade de meses que compõem o ciclo operacional da empresa";
    ciclo.padrao = fw::Variant(99);
    auto dataAtividade = CampoData("Data Inicial Controle Atividades");
    // The three rules work together: with CTRLAATIVIDADE at 1 the date is enabled and required,
    // and with 0 it is cleared, so no start date outlives the control it belongs to.
    dataAtividade.regras.habilitado = "IGUAL ( CTRLAATIVIDADE, 1)";
    dataAtividade.regras.requerido = "IGUAL ( CTRLAATIVIDADE, 1)";
    dataAtividade.regras.limpar = "IGUAL ( CTRLAATIVIDADE, 0)";
    d.campos = {
        {.nome = "CODIGOEMPRESA", .required = true},
        {.nome = kCampoDataOpcaoIFRS, .definicao = std::move(dataOpcao)},
        {.nome = "QTDMESSICLOOPER", .definicao = std::move(ciclo)},
        {.nome = "CTRLAATIVIDADE", .definicao = fw::DefinicaoSimNao("Controla Atividades")},
        {.nome = "DATAINIATIVIDADE", .definicao = std::move(dataAtividade)},
        {.nome = "CTRLAATIVBIOLOGICO", .definicao = fw::DefinicaoSimNao("Controla Ativos Biológicos")}};
    return d;
}

// The option as the smart configurator's card opens it: with its adoption models, without the fiscal-year
// periods.
class TVornDMOpcaoIFRSDetalhe : public TVornDMOpcaoIFRS {
public:
    using TVornDMOpcaoIFRS::TVornDMOpcaoIFRS;

protected:
    // DataModuleCreate calls this hook, so the empty body is what leaves the periods out. The
    // adoption models come from the declaration's detalhes and are not affected.
    void CriarStatusExecSocial() override {}
};

fw::DeclaracaoTela MontarDeclaracaoDMOpcaoIFRSDetalhe() {
    // Works on its own copy, so removing the lookup and menus here leaves the main screen's
    // declaration as it was.
    auto d = MontarDeclaracaoDMOpcaoIFRS();
    d.consulta.reset();
    d.menus.clear();
    for (const auto modulo : {fw::ModuloSistema::Vorn, fw::ModuloSistema::Nurex})
        d.menus.push_back({.modulos = {modulo},
                           .categoria = "10 Configurações",
                           .caption = "Optante pelo IFRS",
                           .ordem = 4,
                           .controlaDireito = false});
    return d;
}

// The lookup calls the date the option's.
class TVornDCOpcaoIFRS : public fw::TnDCClientDataSet {
public:
    TVornDCOpcaoIFRS(fw::Sessao& s, const fw::DeclaracaoTela& d) : TnDCClientDataSet(s, ConsultaPropria(d)) {}

private:
    // The adjusted declaration is built on the first call and kept for the life of the program, so
    // the reference given to the base stays valid. Later calls ignore their argument, which relies
    // on instances being created with the same lookup declaration.
    static const fw::DeclaracaoTela& ConsultaPropria(const fw::DeclaracaoTela& consulta) {
        static const fw::DeclaracaoTela propria = [&] {
            auto d = consulta;
            // Matches by the same constant that names the column in the main declaration. If the
            // two differed, the loop would find nothing and the caption would silently stay
            // unchanged.
            for (auto& campo : d.campos)
                if (campo.nome == kCampoDataOpcaoIFRS) campo.caption = "Data Opção";
            return d;
        }();
        return propria;
    }
};

} // namespace

TVornDMOpcaoIFRS::TVornDMOpcaoIFRS(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TnDMClientDataSet(s, d), alteradas_([&s](int empresa) {
          // Runs with one company's code. The fiscal-year controller is notified along with the
          // option readers because saving a new option also creates a period. The session is
          // captured by reference and must outlive this object.
          fw::ControleOpcaoIFRS(s).LimparChave(empresa);
          fw::TnUtilOpcaoIFRS::NotificarAlteracao(empresa);
          fw::TControleExercicioSocialCtb::NotificarAlteracao(empresa);
      }) {}

// The hook is called here and not in the constructor, where a virtual call would not reach the
// override of a derived class.
void TVornDMOpcaoIFRS::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    CriarStatusExecSocial();
}

// Created in code instead of being listed in the declaration's detalhes, so that a derived class
// can leave it out by overriding one method.
void TVornDMOpcaoIFRS::CriarStatusExecSocial() {
    CriarDetalhe(kClasseStatus, "CODIGOEMPRESA");
}

void TVornDMOpcaoIFRS::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    // Opening, posting and deleting can each change whether an option exists, so the actions are
    // worked out again after all three.
    fw::DepoisDoEvento(ds, fw::Evento::AfterOpen, [this] { AtualizarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { AtualizarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterDelete, [this] { AtualizarAcoes(); });
    // Checked before the row leaves the dataset: the exception stops the delete.
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { ChecarMovimentoIFRS(); });
}

// One option per company: a new one only while the company has none, saved or not.
void TVornDMOpcaoIFRS::AtualizarAcoes() {
    // Taken from the session's selection and not from the record, since an empty dataset has no
    // record to read the company from.
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    // Loaded rows are tested first, so an unsaved option counts and saves the query. Example:
    // after deleting a stored option without saving, the dataset is empty but the table still has
    // the row, so action 0 stays disabled.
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
    // Another session may have saved an option after the actions were last updated, so the table
    // is asked again. The test is limited to inserts because an edited option would find its own
    // row.
    if (ds.State() == fw::EstadoDataSet::Insert &&
        GetSessao().SQL().PegarTemRegistro("OPCAOIFRS", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                           {empresa}))
        throw fw::ENError(msg::OpcaoIFRSJaExiste);
    // Compared only when activities are controlled and the date is filled in. With an option date
    // of 1 Jan 2020, a start on 1 Jan 2020 passes and one on 31 Dec 2019 is refused.
    const auto& inicioAtividade = ds.FieldByName("DATAINIATIVIDADE");
    if (ds.FieldByName("CTRLAATIVIDADE").AsString() == "1" && !inicioAtividade.IsNull() &&
        inicioAtividade.AsData() < ds.FieldByName("DATAOPCAO").AsData())
        throw fw::EnField("DATAINIATIVIDADE", msg::DataAtividadeAnteriorOpcao);
}

// Adjustment entries of the adoption (origin "AI") depend on the option.
void TVornDMOpcaoIFRS::ChecarMovimentoIFRS() {
    // The query has no date limit: a single "AI" entry of the company, whatever its date, blocks
    // the delete.
    const auto empresa = CDS().FieldByName("CODIGOEMPRESA").Value();
    if (GetSessao().SQL().PegarTemRegistro(
            "LCTOCTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa AND CODIGOORIGLCTOCTB = 'AI'", {empresa}))
        throw fw::ENError(msg::OpcaoIFRSComMovimento);
}

// ---- In the saving transaction ----

void TVornDMOpcaoIFRS::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    // Only an insert opens a period; changing the date of an existing option creates none here.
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
    // False asks for the new value, the side an inserted row has.
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", false).AsInt();
    const auto data = Provider().PegarValorDelta(alteracao, "DATAOPCAO", false).AsData();
    auto& exercicio = GetSessao().Servico<fw::TControleExercicioSocialCtb>();
    // The controller is a session service that holds a current company and date, so both are set
    // before the period is created; otherwise it would work with what its previous user left.
    exercicio.SetCodigoEmpresa(empresa);
    exercicio.SetData(data);
    exercicio.CriarPeriodoEmAberto(data, GetSessao().GetUsuario().codigo);
}

void TVornDMOpcaoIFRS::EmpresaAlterada(const fw::Alteracao& alteracao) {
    // A deleted row has its company only among the old values; inserts and updates are read from
    // the new ones.
    const bool excluido = alteracao.tipo == fw::Alteracao::Tipo::Excluido;
    alteradas_.Alterada(Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", excluido).AsInt());
}

void TVornDMOpcaoIFRS::Refresh() {
    TnDMClientDataSet::Refresh();
    // Open fiscal-year screens are updated only when there were companies to announce, so a plain
    // refresh does not reload them.
    if (alteradas_.AvisarDepoisDoCommit()) GetSessao().Servico<fw::Instancias>().AtualizarDM(kClasseStatus);
}

static const fw::RegistrarCadastro<TVornDMOpcaoIFRS, TVornDCOpcaoIFRS> regDMOpcaoIFRS{
    kClasseDMOpcaoIFRS, MontarDeclaracaoDMOpcaoIFRS()};
// Registered without a lookup class, in line with the declaration, whose consulta was reset.
static const fw::RegistrarCadastro<TVornDMOpcaoIFRSDetalhe> regDMOpcaoIFRSDetalhe{
    "TVornDMOpcaoIFRSDetalhe", MontarDeclaracaoDMOpcaoIFRSDetalhe()};

} // namespace vorn
