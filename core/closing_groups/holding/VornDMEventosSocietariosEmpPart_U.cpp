#include "core/closing_groups/holding/VornDMEventosSocietariosEmpPart_U.h"

#include "core/closing_groups/holding/FiltroEmpresasGrupoEmpresarial.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Modos.h"

namespace vorn {
namespace {

constexpr const char* kConsultaEventosSocietariosEmpPart =
    "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta";

fw::DeclaracaoTela MontarDeclaracaoDMEventosSocietariosEmpPart() {
    auto data = fw::GetDefinicao("DICDATA");
    data.caption = "Data Evento";
    data.required = true;
    data.visible = false;
    auto percentual = fw::GetDefinicao("DICPERCENTUAL4");
    percentual.caption = "Percentual Emp.Part.Env.Oper.";
    percentual.required = true;
    percentual.minimo = fw::Variant(0);
    percentual.maximo = fw::Variant(100);
    percentual.displayFormat = "##0.###0";
    constexpr const char* caption = "Empresas Participantes do Evento Societário";
    return {
        .tabela = "EVENTOSSOCIETARIOSEMPPART",
        .caption = caption,
        .chave = "DATAEVENTO;CODIGORELACAOEMP;CODIGOEMPRESA;CODIGOEMPRESAPART",
        .campos = {fw::CampoDefinido("DATAEVENTO", std::move(data)),
                   {.nome = "CODIGORELACAOEMP", .required = true, .visible = false},
                   {.nome = "CODIGOEMPRESA", .required = true, .visible = false},
                   {.nome = "CODIGOEMPRESAPART",
                    .dicionario = "CODIGOEMPRESA",
                    .caption = "Empresa Participante",
                    .hint = "Informe o código da empresa participante do evento socitário",
                    .required = true,
                    .camposLigacao = "CODIGOEMPRESAPART",
                    .empresa = true},
                   fw::CampoDefinido("CONDICAOEMPRESA",
                                     {.caption = "Condição da Empresa",
                                      .tipo = fw::TipoCampo::Smallint,
                                      .required = true,
                                      .padrao = fw::Variant(1),
                                      .listaValores = "Sucessora=1;Adquirente=2;Alienante=3"}),
                   fw::CampoDefinido("PERCENTEMPPARTENVOPE", std::move(percentual))},
        .menus = {{.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding",
                   .caption = caption,
                   .ordem = 30,
                   .criarMenu = false,
                   .acaoPai = "actTVornDMEventosSocietarios"}},
        .consulta =
            fw::ConsultaTela{
                .classe = "TVornDCEventosSocietariosEmpPart",
                .menus = {fw::EntradaConsulta(
                    {.categoria = kConsultaEventosSocietariosEmpPart, .caption = caption, .ordem = 30})}},
    };
}

} // namespace

std::vector<fw::Variant> TVornDMEventosSocietariosEmpPart::ValoresConsultaCampo(std::string_view campo) {
    if (campo != "CODIGOEMPRESAPART") return TnDMClientDataSet::ValoresConsultaCampo(campo);
    return EmpresasOferecidasGrupoEmpresarial(GetSessao(), CDS().FieldByName("CODIGORELACAOEMP").Value(),
                                              CDS().FieldByName("DATAEVENTO").Value());
}

void TVornDMEventosSocietariosEmpPart::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    if (fw::EhCloud()) CDS().FieldByName("PERCENTEMPPARTENVOPE").SetDisplayFormat("900.0000");
}

static const fw::RegistrarCadastro<TVornDMEventosSocietariosEmpPart> regDMEventosSocietariosEmpPart{
    "TVornDMEventosSocietariosEmpPart", MontarDeclaracaoDMEventosSocietariosEmpPart()};

} // namespace vorn
