#include "core/closing_groups/holding/VornDMValorEliminadoEmpDetentora_U.h"

#include "framework/accounting/PlanoConsolidado.h"
#include "framework/base/Data.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCategoriaValorEliminado = "01 Cadastros\\03 Grupo de Empresas - Holding";
constexpr const char* kConsultaValorEliminado = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta";

// A company field named apart from its entry links the lookup's choice to itself; it holds a company.
fw::CampoTela EmpresaValorEliminado(const std::string& campo, std::string caption, std::string hint) {
    auto def = fw::GetDefinicao("CODIGOEMPRESA");
    def.camposLigacao = campo;
    def.caption = std::move(caption);
    def.hint = std::move(hint);
    def.required = true;
    def.mensagemErro = "Código da empresa inválido!";
    auto tela = fw::CampoDefinido(campo, std::move(def));
    tela.empresa = true;
    return tela;
}

fw::CampoTela ContaGrupoValorEliminado(std::string campo, std::string caption, std::string hint) {
    auto ligacao = "CODIGOPLANOGRUPOEMP;" + campo;
    return {.nome = std::move(campo),
            .dicionario = "CODIGOCONTAGRUPOEMP",
            .caption = std::move(caption),
            .hint = std::move(hint),
            .required = true,
            .camposLigacao = std::move(ligacao)};
}

fw::DeclaracaoTela MontarDeclaracaoDMValorEliminadoEmpDetentora() {
    auto sequencia = fw::GetDefinicao("SEQSMALLINT");
    sequencia.required = true;
    auto competencia = fw::GetDefinicao("DICDATAMESANO");
    competencia.caption = "Competência";
    competencia.hint = "Competência de mês e ano";
    competencia.required = true;
    auto plano = fw::GetDefinicao("CODIGOPLANOGRUPOEMP");
    plano.required = true;
    plano.visible = false;
    plano.regras.valorForcado = "EXTERNO(\"PEGARCODIGOPLANOGRUPOEMP\" , [CODIGORELACAOEMP])";
    return {
        .tabela = "VALORELIMINADOEMPDETENTORA",
        .caption = "Valores de Eliminação",
        .chave = "SEQUENCIA",
        .campos = {fw::CampoDefinido("SEQUENCIA", std::move(sequencia)),
                   fw::CampoDefinido("COMPETENCIA", std::move(competencia)),
                   {.nome = "CODIGORELACAOEMP", .hint = "Informe o grupo empresarial", .required = true},
                   EmpresaValorEliminado(
                       "EMPRESADETENTORA", "Empresa",
                       "Empresa da qual será eliminado o valor da conta contábil informada."),
                   fw::CampoDefinido("CODIGOPLANOGRUPOEMP", std::move(plano)),
                   ContaGrupoValorEliminado(
                       "CONTADETENTORA", "Conta",
                       "Informe a conta contábil da qual será eliminado o valor especificado no "
                       "grid abaixo.")},
        .detalhes = {{.classe = "TVornDMValorEliminadoEmpContraparte",
                      .camposLigacao = "SEQUENCIA;CODIGOPLANOGRUPOEMP"}},
        .indicesBanco = {{.nome = "UX_VALORELIMINADOEMPDETENTORA",
                          .colunas = {"COMPETENCIA", "CODIGORELACAOEMP", "EMPRESADETENTORA",
                                      "CONTADETENTORA"},
                          .unico = true}},
        .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\03 Informações "
                                "Demonstrações Consolidadas",
                   .caption = "Valores de Eliminação",
                   .ordem = 10,
                   .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional"}},
        .consulta = fw::ConsultaTela{.classe = "TVornDCValorEliminadoEmpDetentora",
                                     .menus = {fw::EntradaConsulta({.categoria = kConsultaValorEliminado,
                                                                    .caption = "Valores de Eliminação",
                                                                    .ordem = 30})}},
    };
}

fw::DeclaracaoTela MontarDeclaracaoDMValorEliminadoEmpContraparte() {
    auto valor = fw::GetDefinicao("DICVALOR");
    valor.caption = "Valor Eliminado";
    valor.required = true;
    return {
        .tabela = "VALORELIMINADOEMPCONTRAPARTE",
        .caption = "Valores de Eliminação Contraparte",
        .chave = "SEQUENCIA;CODIGOPLANOGRUPOEMP;EMPRESACONTRAPARTE;CONTACONTRAPARTE",
        .campos = {fw::CampoDefinido("SEQUENCIA", {.caption = "Sequência",
                                                   .hint = "Número da sequência",
                                                   .tipo = fw::TipoCampo::Smallint,
                                                   .required = true,
                                                   .visible = false}),
                   {.nome = "CODIGOPLANOGRUPOEMP", .required = true, .visible = false},
                   EmpresaValorEliminado(
                       "EMPRESACONTRAPARTE", "Empresa Contraparte",
                       "Empresa da qual será eliminado o valor da conta contábil informada."),
                   ContaGrupoValorEliminado("CONTACONTRAPARTE", "Conta Contraparte",
                                            "Informe a conta contábil da qual será eliminado o valor "
                                            "informado."),
                   fw::CampoDefinido("VALORELIMINADO", std::move(valor))},
        .menus = {{.categoria = kCategoriaValorEliminado,
                   .caption = "Valores de Eliminação Contraparte",
                   .ordem = 25,
                   .criarMenu = false,
                   .acaoPai = "actTVornDMValorEliminadoEmpDetentora"}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCValorEliminadoEmpContraparte",
                             .menus = {fw::EntradaConsulta({.categoria = kConsultaValorEliminado,
                                                            .caption = "Valores de Eliminação Contraparte",
                                                            .ordem = 25})}},
    };
}

bool ContaAnaliticaValorEliminado(fw::Sessao& sessao, const fw::Variant& plano, const fw::Variant& conta) {
    const auto tipo = sessao.SQL().PegarValorCampo(
        "PLANOGRUPOEMPRESACONTAS", "TIPOCONTA",
        "CODIGOPLANOGRUPOEMP = :pPlano AND CODIGOCONTAGRUPOEMP = :pConta", {plano, conta});
    return !tipo.IsNull() && tipo.AsInt() == 2;
}

std::vector<fw::Variant> MembrosValorEliminado(fw::Sessao& sessao, const fw::Variant& grupo,
                                               const fw::Variant& competencia) {
    if (grupo.IsNull() || competencia.IsNull()) return {};
    std::vector<fw::Variant> empresas;
    for (const int e :
         fw::GetListaEmpresaGrupoEmpresarial(sessao.GetConexao(), grupo.AsInt(), competencia.AsData()))
        empresas.emplace_back(e);
    return empresas;
}

// The list runs at once on the owner row (month, group, chart, sequence) and the counterpart row current in
// the detail (company and account): the value it shows is the one to type as the eliminated value.
class AcaoListarValorEliminacao : public fw::TnActAbrirProcesso {
public:
    explicit AcaoListarValorEliminacao(TVornDMValorEliminadoEmpDetentora& detentora)
        : TnActAbrirProcesso(kAcaoListarValorEliminacao, "Listar Valor Eliminação",
                             kClasseListarValorEliminacao, &PassarParametrosListarValorEliminacao),
          detentora_(detentora) {
        SetHint("Lista o saldo da conta da empresa contraparte e o valor a eliminar");
        SetControlaDireito(false);
        SetExecutaAoAbrir(true);
        SetLigacaoMestre(detentora.CDS(), "SEQUENCIA;COMPETENCIA;CODIGORELACAOEMP;CODIGOPLANOGRUPOEMP",
                         "pSequencia;pCompetencia;pGrupoEmpresarial;pPlanoGrupoEmp");
    }

protected:
    void Executar() override {
        auto* contraparte = Contraparte();
        if (!contraparte) throw fw::ENError(std::string(kMsgSemContraparteEliminacao));
        SetParametro("pEmpresaContraparte", contraparte->FieldByName("EMPRESACONTRAPARTE").AsString());
        SetParametro("pContaContraparte", contraparte->FieldByName("CONTACONTRAPARTE").AsString());
        TnActAbrirProcesso::Executar();
    }

private:
    static void PassarParametrosListarValorEliminacao(fw::TnDM& dm, const ParametrosProcesso& parametros) {
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(dm);
        for (const auto& [alias, texto] : parametros)
            processo.Param(alias).SetValue(texto);
        processo.Executar();
    }

    // The counterpart row current in the detail; nullptr when the owner row has none.
    fw::TnClientDataSet* Contraparte() const {
        for (auto* detalhe : detentora_.Detalhes()) {
            if (detalhe->NomeClasse() != "TVornDMValorEliminadoEmpContraparte") continue;
            auto& ds = detalhe->CDS();
            return ds.Active() && !ds.IsEmpty() ? &ds : nullptr;
        }
        return nullptr;
    }

    TVornDMValorEliminadoEmpDetentora& detentora_;
};

} // namespace

void TVornDMValorEliminadoEmpDetentora::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    Acoes().Add(std::make_unique<AcaoListarValorEliminacao>(*this));
}

// The list the action kept open goes with the screen that opened it.
void TVornDMValorEliminadoEmpDetentora::DataModuleDestroy() {
    GetSessao().Servico<fw::Instancias>().DestruirDM(kClasseListarValorEliminacao,
                                                     kAcaoListarValorEliminacao);
    TnDMClientDataSet::DataModuleDestroy();
}

std::string TVornDMValorEliminadoEmpDetentora::ListaEmpresaGrupoEmpresarial() {
    std::string lista;
    for (const auto& e : MembrosValorEliminado(GetSessao(), CDS().FieldByName("CODIGORELACAOEMP").Value(),
                                               CDS().FieldByName("COMPETENCIA").Value()))
        lista += (lista.empty() ? "" : ",") + e.AsString();
    return lista;
}

std::vector<fw::Variant> TVornDMValorEliminadoEmpDetentora::ValoresConsultaCampo(std::string_view campo) {
    if (campo != "EMPRESADETENTORA") return TnDMClientDataSet::ValoresConsultaCampo(campo);
    auto membros = MembrosValorEliminado(GetSessao(), CDS().FieldByName("CODIGORELACAOEMP").Value(),
                                         CDS().FieldByName("COMPETENCIA").Value());
    // No member in the month: nothing to offer (an empty list would offer every company).
    if (membros.empty()) membros.emplace_back(0);
    return membros;
}

void TVornDMValorEliminadoEmpDetentora::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto plano = ds.FieldByName("CODIGOPLANOGRUPOEMP").Value();
    if (!ContaAnaliticaValorEliminado(GetSessao(), plano, ds.FieldByName("CONTADETENTORA").Value()))
        throw fw::EnField("CONTADETENTORA", std::string(kMsgContaEliminacaoAnalitica));
    auto& sql = GetSessao().SQL();
    const fw::Valores chave{ds.FieldByName("COMPETENCIA").Value(), ds.FieldByName("EMPRESADETENTORA").Value(),
                            ds.FieldByName("CONTADETENTORA").Value()};
    if (sql.PegarTemRegistro(
            "VALORELIMINADOEMPDETENTORA D JOIN VALORELIMINADOEMPCONTRAPARTE C ON C.SEQUENCIA = "
            "D.SEQUENCIA AND C.CODIGOPLANOGRUPOEMP = D.CODIGOPLANOGRUPOEMP",
            "D.SEQUENCIA",
            "D.COMPETENCIA = :pCompetencia AND C.EMPRESACONTRAPARTE = :pEmpresa AND "
            "C.CONTACONTRAPARTE = :pConta",
            chave))
        throw fw::EnField("EMPRESADETENTORA", std::string(kMsgEliminacaoJaContraparte));
    // The unique index refuses it too; read first so the message is the register's own.
    auto comGrupo = chave;
    comGrupo.push_back(ds.FieldByName("CODIGORELACAOEMP").Value());
    comGrupo.push_back(ds.FieldByName("SEQUENCIA").IsNull() ? fw::Variant(0)
                                                            : ds.FieldByName("SEQUENCIA").Value());
    if (sql.PegarTemRegistro(
            "VALORELIMINADOEMPDETENTORA", "SEQUENCIA",
            "COMPETENCIA = :pCompetencia AND EMPRESADETENTORA = :pEmpresa AND CONTADETENTORA = "
            ":pConta AND CODIGORELACAOEMP = :pGrupo AND SEQUENCIA <> :pSequencia",
            comGrupo))
        throw fw::EnField("EMPRESADETENTORA", std::string(kMsgEliminacaoDuplicada));
}

// The counterpart rows go with their owner row, in the transaction that deletes it.
void TVornDMValorEliminadoEmpDetentora::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    GetSessao().GetConexao().ExecuteDirect(
        "DELETE FROM VALORELIMINADOEMPCONTRAPARTE WHERE SEQUENCIA = :pSequencia",
        {Provider().PegarValorDelta(alteracao, "SEQUENCIA", true)});
}

std::vector<fw::Variant> TVornDMValorEliminadoEmpContraparte::ValoresConsultaCampo(std::string_view campo) {
    if (campo != "EMPRESACONTRAPARTE") return TnDMClientDataSet::ValoresConsultaCampo(campo);
    const auto dono = GetSessao().SQL().PegarValoresCampo(
        "VALORELIMINADOEMPDETENTORA", "CODIGORELACAOEMP, COMPETENCIA", "SEQUENCIA = :pSequencia",
        {CDS().FieldByName("SEQUENCIA").Value()});
    // Without its owner row there is no group: nothing to offer.
    auto membros =
        dono.empty() ? std::vector<fw::Variant>{} : MembrosValorEliminado(GetSessao(), dono[0], dono[1]);
    if (membros.empty()) membros.emplace_back(0);
    return membros;
}

void TVornDMValorEliminadoEmpContraparte::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    if (!ContaAnaliticaValorEliminado(GetSessao(), ds.FieldByName("CODIGOPLANOGRUPOEMP").Value(),
                                      ds.FieldByName("CONTACONTRAPARTE").Value()))
        throw fw::EnField("CONTACONTRAPARTE", std::string(kMsgContaEliminacaoAnalitica));
}

static const fw::RegistrarCadastro<TVornDMValorEliminadoEmpDetentora> regDMValorEliminadoEmpDetentora{
    "TVornDMValorEliminadoEmpDetentora", MontarDeclaracaoDMValorEliminadoEmpDetentora()};
static const fw::RegistrarCadastro<TVornDMValorEliminadoEmpContraparte> regDMValorEliminadoEmpContraparte{
    "TVornDMValorEliminadoEmpContraparte", MontarDeclaracaoDMValorEliminadoEmpContraparte()};

// A group account with elimination values is kept.
static const fw::RegistrarUso usoVALORELIMINADOEMPDETENTORAConta{
    {.tipo = "CODIGOCONTAGRUPOEMP",
     .tabela = "VALORELIMINADOEMPDETENTORA",
     .colunas = "CODIGOPLANOGRUPOEMP;CONTADETENTORA",
     .descricao = "valores de eliminação"}};
static const fw::RegistrarUso usoVALORELIMINADOEMPCONTRAPARTEConta{
    {.tipo = "CODIGOCONTAGRUPOEMP",
     .tabela = "VALORELIMINADOEMPCONTRAPARTE",
     .colunas = "CODIGOPLANOGRUPOEMP;CONTACONTRAPARTE",
     .descricao = "valores de eliminação contraparte"}};

} // namespace vorn
