/*
 * Maintains the relation between the ERP's history codes and the system's histories, and offers a
 * grid action for changing an ERP code. The declaration describes the form; configuration adds a
 * hook that fills the read-only company and establishment of a new row, then the action. That
 * action takes the current row's key fields and hands them as named parameters to the process
 * TVornDPAlterarCodigoErpCloud, which makes the change itself.
 */
#include "core/integrations/VornDMRELACHISTORICOCTB_U.h"

#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

fw::TnFieldDefinicao HistoricoERPRELACHISTORICOCTB(std::string caption) {
    return {.caption = std::move(caption), .tipo = fw::TipoCampo::Smallint, .tamanho = 4, .required = true};
}

// The ERP code is part of the key, so an establishment relates each code once, while several ERP
// codes may stand for the same history.
const fw::DeclaracaoTela kDeclDMRELACHISTORICOCTB{
    .tabela = "RELACHISTORICOCTB",
    .caption = "Cadastro Historico ERP",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOHISTORICOERP",
    .campos = {{.nome = "CODIGOEMPRESA", .caption = "Empresa", .required = true, .readOnly = true},
               {.nome = "CODIGOESTAB", .caption = "Estabelecimento", .required = true, .readOnly = true},
               fw::CampoDefinido("CODIGOHISTORICOERP", HistoricoERPRELACHISTORICOCTB("Histórico do ERP")),
               {.nome = "CODIGOHISTORICOMORVANE",
                .dicionario = "CODIGOHISTCTBATIVO",
                .caption = "Histórico Morvane",
                .required = true,
                .camposLigacao = "CODIGOHISTORICOMORVANE"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "01 Cadastros", .caption = "Cadastro Historico ERP", .ordem = 0}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCRELACHISTORICOCTB",
                                 .menus = {fw::EntradaConsulta({.categoria = "01 Cadastros\\00 Consultas",
                                                                .caption = "Consulta",
                                                                .ordem = 10})},
                                 .indices = {{.nome = "IxMorvane",
                                              .campos = "CODIGOEMPRESA;CODIGOESTAB;CODIGOHISTORICOERP;"
                                                        "CODIGOHISTORICOMORVANE"}}},
};

// Receives the opened process and the pairs of parameter name and text gathered from the master
// row, and sets each one before the user sees the values.
void PassarParametrosRELACHISTORICOCTB(fw::TnDM& dm,
                                       const fw::TnActAbrirProcesso::ParametrosProcesso& pares) {
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    // The action hands over a general TnDM, and only a TnDMPowerParam has parameters to set; with
    // another type nothing is passed and no error is raised.
    if (!processo) return;
    for (const auto& [alias, texto] : pares)
        processo->Param(alias).SetValue(texto);
}

} // namespace

void TVornDMRELACHISTORICOCTB::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // Both fields are read-only on the form, so the user cannot type them and a new row depends on
    // this hook for its required key values.
    fw::DepoisDoEvento(CDS(), fw::Evento::AfterInsert, [this] {
        const auto& selecao = GetSessao().Selecao();
        fw::GravarAutomatico(CDS().FieldByName("CODIGOEMPRESA"), selecao.GetParam("CodigoEmpresa"));
        fw::GravarAutomatico(CDS().FieldByName("CODIGOESTAB"), selecao.GetParam("CodigoEstab"));
    });
    auto alterar = std::make_unique<fw::TnActAbrirProcesso>("nActAlterarHistERP", "Alterar Histórico do ERP",
                                                            "TVornDPAlterarCodigoErpCloud",
                                                            &PassarParametrosRELACHISTORICOCTB);
    alterar->SetControlaDireito(false);
    // Fields and parameters pair up by position. The ERP code is listed twice on purpose: the
    // first goes to the hidden parameter the update searches by, the second to the disabled one
    // that only shows it. Adding a field means adding its parameter at the same place.
    alterar->SetLigacaoMestre(CDS(), "CODIGOEMPRESA;CODIGOESTAB;CODIGOHISTORICOERP;CODIGOHISTORICOERP",
                              "pCodigoEmpresa;pCodigoEstab;pCodigoHistoricoERPBase;"
                              "pCodigoHistoricoERPBaseVisible");
    // The list takes ownership and the local pointer is null afterwards, so every setting must be
    // made before this line.
    Acoes().Add(std::move(alterar));
}

static const fw::RegistrarCadastro<TVornDMRELACHISTORICOCTB> regDMRELACHISTORICOCTB{
    "TVornDMRELACHISTORICOCTB", kDeclDMRELACHISTORICOCTB};

} // namespace vorn
