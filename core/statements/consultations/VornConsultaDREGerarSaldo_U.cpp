#include "core/statements/consultations/VornConsultaDREGerarSaldo_U.h"

#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn::consulta_dre {

namespace {

constexpr const char* kClasseGeradorConsultaDREGerarSaldo = "TVornDPGerarSaldoDRECtb";
constexpr const char* kIndiceConsultaDREGerarSaldo =
    "CLASSIFCONTADRE;TIPOCLASSIFDRE;CLASSIFCONTA;DESCRCONTADRE;CONTADRE";

} // namespace

std::string TipoSaldoConsultaDRE(const TnParametroConf& param) {
    auto& ifrs = fw::ControleOpcaoIFRS(fw::SessaoAtual());
    ifrs.SetCodigoEmpresa(static_cast<int>(fw::InteiroOuZero(param.CodigoEmpresa)));
    if (!ifrs.GetEhOptanteIFRS()) return "0";
    return std::to_string(fw::InteiroOuZero(param.TipoSaldo));
}

std::map<std::string, fw::TnClientDataSet*>
GerarSaldoConsultaDRE(const TnParametroConf& param, fw::Data inicio, fw::Data fim, const std::string& indice,
                      bool limparReferReport, fw::PtrDM& gerador) {
    gerador = fw::CriarDMNovo(kClasseGeradorConsultaDREGerarSaldo);
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*gerador);
    std::vector<std::pair<std::string, std::string>> textos{
        {"pCodigoEmpresa", fw::Trim(param.CodigoEmpresa)},
        {"pCodigoEstabInclusion", param.CodigoEstab},
        {"pTipoProcesso", "1"},
        {"pDataInicial", inicio.ToString()},
        {"pDataFinal", fim.ToString()},
        // Closing entries would bring the result accounts to zero.
        {"pFiltroOrigemLcto", "ZZ"},
        {"pCodigoIdioma", param.CodigoIdioma},
        {"pCodigoMoeda", param.CodigoMoeda},
        {"pTipoSaldoCtb", TipoSaldoConsultaDRE(param)}};
    if (limparReferReport) textos.emplace_back("pReferReport", "");
    p.AplicarTextos(textos);
    p.Executar();
    auto& cds = p.Componente<fw::TnClientDataSet>("cdsDRE");
    cds.SetIndexFieldNames(indice);
    cds.First();
    const auto chave = param.DataInicial.IsNull()
                           ? std::string()
                           : fmt::format("{:02}{:04}", param.DataInicial.Mes(), param.DataInicial.Ano());
    return {{chave, &cds}};
}

std::shared_ptr<TVornConsultaDREGerarSaldo> TVornConsultaDREGerarSaldo::New() {
    return std::make_shared<TVornConsultaDREGerarSaldo>();
}

ISaldoDRE& TVornConsultaDREGerarSaldo::Inicializar(const TnParametroConf& param) {
    FParam = param;
    return *this;
}

std::map<std::string, fw::TnClientDataSet*> TVornConsultaDREGerarSaldo::Executar() {
    return GerarSaldoConsultaDRE(FParam, FParam.DataInicial, FParam.DataFinal, kIndiceConsultaDREGerarSaldo,
                                 false, FGerador);
}

} // namespace vorn::consulta_dre
