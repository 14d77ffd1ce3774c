#include "core/closing_groups/holding/VornDCEmpresaDetentoraFiltroDinamico_U.h"

#include "core/closing_groups/holding/FiltroEmpresasGrupoEmpresarial.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// The group, month and owner number are parameters of the query, so each row carries them.
constexpr const char* kSqlEmpresasFiltroDinamico =
    "SELECT * FROM (SELECT CAST(:pGrupoEmpFiltro AS SMALLINT) AS CODIGORELACAOEMP, CAST(:pDataEmpFiltro AS "
    "DATE) "
    "AS COMPETENCIA, CAST(:pSeqEmpFiltro AS SMALLINT) AS SEQUENCIA, E.CODIGOEMPRESA, E.NOMEEMPRESA, "
    "F.DATAENCERATIV FROM EMPRESA E LEFT JOIN ESTAB F ON F.CODIGOEMPRESA = E.CODIGOEMPRESA AND F.CODIGOESTAB "
    "= 1) "
    "T_T /*SELECAO*/";

fw::DeclaracaoTela DeclaracaoEmpresasFiltroDinamico(std::string chave, bool contraparte) {
    const auto oculto = [](const char* nome, fw::TipoCampo tipo, const char* caption) {
        return fw::CampoTela{.nome = nome,
                             .definicao =
                                 fw::TnFieldDefinicao{.caption = caption, .tipo = tipo, .visible = false},
                             .daTabela = false};
    };
    std::vector<fw::CampoTela> campos{
        oculto("CODIGORELACAOEMP", fw::TipoCampo::Smallint, "Grupo Empresarial")};
    campos.push_back(contraparte ? oculto("SEQUENCIA", fw::TipoCampo::Smallint, "Sequência")
                                 : oculto("COMPETENCIA", fw::TipoCampo::Date, "Competência"));
    campos.push_back({.nome = "CODIGOEMPRESA",
                      .definicao = fw::TnFieldDefinicao{.caption = "Empresa",
                                                        .tipo = fw::TipoCampo::Smallint,
                                                        .tamanho = 4,
                                                        .required = true,
                                                        .minimo = fw::Variant(1),
                                                        .maximo = fw::Variant(9999),
                                                        .mensagemErro = "Código da empresa inválido!"},
                      .daTabela = false});
    campos.push_back({.nome = "NOMEEMPRESA",
                      .definicao = fw::TnFieldDefinicao{.caption = "Razão Social",
                                                        .hint = "Razão Social / Nome",
                                                        .tipo = fw::TipoCampo::String,
                                                        .tamanho = 100,
                                                        .required = true},
                      .daTabela = false});
    campos.push_back({.nome = "DATAENCERATIV",
                      .definicao = fw::TnFieldDefinicao{.caption = "Encerramento da Atividade",
                                                        .hint = "Data do encerramento da atividade",
                                                        .tipo = fw::TipoCampo::Date},
                      .daTabela = false});
    return {
        .tabela = "EMPRESA",
        .caption = "Empresas",
        .sql = kSqlEmpresasFiltroDinamico,
        .alias = "T_T",
        .chave = std::move(chave),
        .campos = std::move(campos),
        .ordem = "NOMEEMPRESA",
        .tabelaPropria = false,
        .menus = {fw::EntradaConsulta({.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding",
                                       .caption = "Empresas",
                                       .ordem = 1})},
    };
}

// The kept company conditions, the members' condition when there is a group, and the query's three values
// first (in the order the query names them).
void BuscarEmpresasFiltroDinamico(fw::TnDCClientDataSet& tela, const FiltroEmpresasGrupoEmpresarial& filtro,
                                  const fw::Variant& grupo, const fw::Variant& data,
                                  const fw::Variant& sequencia, std::string_view ordem) {
    std::string texto = filtro.texto;
    if (!grupo.IsNull() && !data.IsNull())
        texto += (texto.empty() ? "" : " AND ") + CondicaoMembrosGrupoEmpresarial("T_T.CODIGOEMPRESA");
    // The framework binds the values only with a condition, and the query always names its three.
    if (texto.empty()) texto = "1 = 1";
    std::vector<fw::Variant> valores{grupo, data, sequencia};
    valores.insert(valores.end(), filtro.valoresTexto.begin(), filtro.valoresTexto.end());
    tela.TnDCClientDataSet::FetchRegistros(texto, ordem, valores);
}

bool FiltroVazioEmpresas(const std::string& filtro) {
    return filtro.find_first_not_of(' ') == std::string::npos;
}

fw::Variant InteiroOuNuloEmpresas(const std::map<std::string, fw::Variant>& valores, const char* campo) {
    const auto it = valores.find(campo);
    if (it == valores.end() || it->second.IsNull()) return {};
    try {
        return fw::Variant(it->second.AsInt());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

void TVornDCEmpresaDetentoraFiltroDinamico::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                                           const std::vector<fw::Variant>& valores) {
    if (FiltroVazioEmpresas(filtro) && CDS().Active()) return;
    const auto partes = SepararFiltroEmpresasGrupo(filtro, valores, {"CODIGORELACAOEMP", "COMPETENCIA"},
                                                   {"CODIGOEMPRESA", "NOMEEMPRESA"});
    const auto grupo = InteiroOuNuloEmpresas(partes.valores, "CODIGORELACAOEMP");
    const auto mes =
        partes.valores.contains("COMPETENCIA") ? partes.valores.at("COMPETENCIA") : fw::Variant();
    BuscarEmpresasFiltroDinamico(
        *this, partes, grupo, mes.IsNull() ? fw::Variant() : fw::Variant(mes.AsData()), fw::Variant(), ordem);
}

void TVornDCEmpresaContraparteFiltroDinamico::FetchRegistros(const std::string& filtro,
                                                             std::string_view ordem,
                                                             const std::vector<fw::Variant>& valores) {
    if (FiltroVazioEmpresas(filtro) && CDS().Active()) return;
    const auto partes =
        SepararFiltroEmpresasGrupo(filtro, valores, {"SEQUENCIA"}, {"CODIGOEMPRESA", "NOMEEMPRESA"});
    const auto sequencia = InteiroOuNuloEmpresas(partes.valores, "SEQUENCIA");
    fw::Variant grupo;
    fw::Variant mes;
    if (!sequencia.IsNull()) {
        const auto dono =
            GetSessao().SQL().PegarValoresCampo("VALORELIMINADOEMPDETENTORA", "CODIGORELACAOEMP, COMPETENCIA",
                                                "SEQUENCIA = :pSequencia", {sequencia});
        // A number without its owner row offers nothing.
        grupo = dono.empty() ? fw::Variant(0) : dono[0];
        mes = dono.empty() ? fw::Variant(fw::Data(1900, 1, 1)) : dono[1];
    }
    BuscarEmpresasFiltroDinamico(*this, partes, grupo, mes, sequencia, ordem);
}

static const fw::RegistrarCadastro<TVornDCEmpresaDetentoraFiltroDinamico> regDCEmpresaDetentoraFiltroDinamico{
    "TVornDCEmpresaDetentoraFiltroDinamico",
    DeclaracaoEmpresasFiltroDinamico("CODIGORELACAOEMP;COMPETENCIA;CODIGOEMPRESA", false)};
static const fw::RegistrarCadastro<TVornDCEmpresaContraparteFiltroDinamico>
    regDCEmpresaContraparteFiltroDinamico{"TVornDCEmpresaContraparteFiltroDinamico",
                                          DeclaracaoEmpresasFiltroDinamico("SEQUENCIA;CODIGOEMPRESA", true)};

} // namespace vorn
