#include "core/closing_groups/holding/VornDMEventosSocietarios_U.h"

#include "core/closing_groups/holding/FiltroEmpresasGrupoEmpresarial.h"
#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kConsultaEventosSocietarios =
    "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta";
constexpr const char* kCaptionEventosSocietarios = "Eventos Societários";

fw::DeclaracaoTela MontarDeclaracaoDMEventosSocietarios() {
    auto data = fw::GetDefinicao("DICDATA");
    data.caption = "Data Evento";
    data.required = true;
    return {
        .tabela = "EVENTOSSOCIETARIOS",
        .caption = kCaptionEventosSocietarios,
        .chave = "DATAEVENTO;CODIGORELACAOEMP;CODIGOEMPRESA",
        .campos = {fw::CampoDefinido("DATAEVENTO", std::move(data)),
                   {.nome = "CODIGORELACAOEMP", .required = true},
                   {.nome = "CODIGOEMPRESA", .caption = "Empresa Geradora do Evento", .required = true},
                   fw::CampoDefinido("EVENTOSOCIETARIO",
                                     {.caption = "Evento Societário",
                                      .tipo = fw::TipoCampo::Smallint,
                                      .required = true,
                                      .padrao = fw::Variant(1),
                                      .listaValores = "Aquisição=1;Alienação=2;Fusão=3;Cisão Parcial=4;Cisão "
                                                      "Total=5;Incorporação=6;Extinção=7;Constituição=8"})},
        .detalhes = {{.classe = "TVornDMEventosSocietariosEmpPart",
                      .camposLigacao = "DATAEVENTO;CODIGORELACAOEMP;CODIGOEMPRESA"}},
        .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\03 Informações "
                                "Demonstrações Consolidadas",
                   .caption = kCaptionEventosSocietarios,
                   .ordem = 20,
                   .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional"}},
        .consulta = fw::ConsultaTela{.classe = "TVornDCEventosSocietarios",
                                     .menus = {fw::EntradaConsulta({.categoria = kConsultaEventosSocietarios,
                                                                    .caption = kCaptionEventosSocietarios,
                                                                    .ordem = 30})}},
    };
}

} // namespace

TVornDMEventosSocietarios::TVornDMEventosSocietarios(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao) {
    RegistrarPropriedade("ListaEmpresaGrupoEmpresarial",
                         [this] { return fw::Variant(ListaEmpresaGrupoEmpresarial()); });
}

std::string TVornDMEventosSocietarios::ListaEmpresaGrupoEmpresarial() {
    std::string lista = "0";
    const auto& ds = CDS();
    if (!ds.Active() || (ds.IsEmpty() && !ds.EmEdicao())) return lista;
    for (const auto& e : EmpresasOferecidasGrupoEmpresarial(
             GetSessao(), ds.FieldByName("CODIGORELACAOEMP").Value(), ds.FieldByName("DATAEVENTO").Value()))
        if (e.AsInt() != 0) lista += ", " + e.AsString();
    return lista;
}

std::vector<fw::Variant> TVornDMEventosSocietarios::ValoresConsultaCampo(std::string_view campo) {
    if (campo != "CODIGOEMPRESA") return TnDMClientDataSet::ValoresConsultaCampo(campo);
    return EmpresasOferecidasGrupoEmpresarial(GetSessao(), CDS().FieldByName("CODIGORELACAOEMP").Value(),
                                              CDS().FieldByName("DATAEVENTO").Value());
}

// The participants go with their event, in the transaction that deletes it.
void TVornDMEventosSocietarios::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    GetSessao().GetConexao().ExecuteDirect(
        "DELETE FROM EVENTOSSOCIETARIOSEMPPART WHERE DATAEVENTO = :pData AND CODIGORELACAOEMP = :pGrupo AND "
        "CODIGOEMPRESA = :pEmpresa",
        {provider.PegarValorDelta(alteracao, "DATAEVENTO", true),
         provider.PegarValorDelta(alteracao, "CODIGORELACAOEMP", true),
         provider.PegarValorDelta(alteracao, "CODIGOEMPRESA", true)});
}

static const fw::RegistrarCadastro<TVornDMEventosSocietarios> regDMEventosSocietarios{
    "TVornDMEventosSocietarios", MontarDeclaracaoDMEventosSocietarios()};
// A business group named by its events is kept.
static const fw::RegistrarUso usoEVENTOSSOCIETARIOSGrupo{{.tipo = "CODIGORELACAOEMP",
                                                          .tabela = "EVENTOSSOCIETARIOS",
                                                          .colunas = "CODIGORELACAOEMP",
                                                          .descricao = "eventos societários"}};

} // namespace vorn
