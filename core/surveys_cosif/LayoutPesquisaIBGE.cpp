#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

#include "framework/messages/Excecoes.h"

namespace vorn {
namespace {

CampoPesquisaIBGE IdLayoutPesquisaIBGE(std::string nome, int largura = 0) {
    return {
        .nome = nome, .largura = largura, .fonte = FonteCampoPesquisaIBGE::Identificacao, .chaves = {nome}};
}

CampoPesquisaIBGE RespostaLayoutPesquisaIBGE(std::string nome, std::string alias) {
    return {.nome = std::move(nome), .fonte = FonteCampoPesquisaIBGE::Resposta, .chaves = {std::move(alias)}};
}

} // namespace

std::vector<CampoPesquisaIBGE> LayoutPadraoPesquisaIBGE() {
    std::vector<CampoPesquisaIBGE> campos;
    for (const char* nome : {"RAIZCNPJSEDE",
                             "SUFIXOSEDE",
                             "DIGVERIFICADORSEDE",
                             "RAZAOSOCIAL",
                             "NOMEFANTASIA",
                             "ENDERECOVIRTUAL",
                             "UFSEDE",
                             "MUNICIPIOSEDE",
                             "TIPODELOGRADOUROSEDE",
                             "NOMELOGRADOUROSEDE",
                             "NUMEROSEDE",
                             "COMPLSEDE",
                             "BAIRROSEDE",
                             "CEPSEDE",
                             "DDDSEDE",
                             "FONESEDE",
                             "EMAIL",
                             "DESCRATIVPRINCIPALEMPRESA",
                             "CODIGOCNAE",
                             "DIGVERIFCODIGOCNAE",
                             "SUFIXOUNIDADECOLETA",
                             "DIGVERIFUNIDADECOLETA",
                             "UFSEUNDCOLETA",
                             "MUNICIPIOUNDCOLETA",
                             "TIPODELOGRADOUROUNDCOLETA",
                             "NOMELOGRADOUROUNDCOLETA",
                             "NUMEROUNDCOLETA",
                             "COMPLUNDCOLETA",
                             "BAIRROUNDCOLETA",
                             "CEPUNDCOLETA",
                             "DDDUNDCOLETA",
                             "FONEUNDCOLETA",
                             "NOMERESPONSAVELDADOS",
                             "CARGORESPONSAVELDADOS",
                             "DDDPONSAVELDADOS",
                             "FONERESPONSAVELDADOS",
                             "RAMALESPONSAVELDADOS",
                             "EMAILRESPONSAVELDADOS"})
        campos.push_back(IdLayoutPesquisaIBGE(nome));
    campos.push_back(RespostaLayoutPesquisaIBGE("SITUACAOCAD3112", "pSituacaoCadastral3112"));
    campos.push_back(RespostaLayoutPesquisaIBGE("MUDANCAESTRUTU", "pMudancasEstruturais"));
    campos.push_back(RespostaLayoutPesquisaIBGE("MESCORRSIT", "pMesOcorSitCad"));
    campos.push_back(RespostaLayoutPesquisaIBGE("ANOCORRSIT", "pAnoOcorSitCad"));
    campos.push_back(RespostaLayoutPesquisaIBGE("FORMATRIB", "pFormaTributEmpresa"));
    campos.push_back({.nome = "Fim"});
    return campos;
}

std::unique_ptr<ICtbPesquisaIBGE> ICtbPesquisaIBGEFactory::Criar(int tipoPesquisa) {
    switch (tipoPesquisa) {
    case 1:
        return CriarPesquisaIBGEPACCompleto();
    case 2:
        return CriarPesquisaIBGEPACSimplificado();
    case 3:
        return CriarPesquisaIBGEPAS();
    case 4:
        return CriarPesquisaIBGEPAIC();
    case 5:
        return CriarPesquisaIBGEPIACompleto();
    case 6:
        return CriarPesquisaIBGEPIASimplificado();
    default:
        throw fw::ENError("Tipo não implementado.");
    }
}

} // namespace vorn
