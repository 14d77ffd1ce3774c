#include "entries/journal/VornLctoCtbCloud_U.h"

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbDigitacao_U.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnDMDireitoUsuario.h"

#include <string>
#include <vector>

namespace vorn {
namespace {

nlohmann::json GradeDataSetCloud(fw::TnClientDataSet& ds, const char* caption) {
    auto campos = nlohmann::json::array();
    for (const auto& f : ds.Fields())
        campos.push_back(f.Nome());
    auto dados = nlohmann::json::array();
    for (const auto& valores : ds.GetFieldRecordValues()) {
        auto linha = nlohmann::json::object();
        for (std::size_t i = 0; i < valores.size(); ++i)
            linha[campos[i].get<std::string>()] = fw::VariantParaJson(valores[i]);
        dados.push_back(std::move(linha));
    }
    return {{"Caption", caption}, {"campos", std::move(campos)}, {"linhas", std::move(dados)}};
}

} // namespace

FiltroProdutor TnLctoCtbCloud::FiltroSQLEhProdutor() {
    auto& dm = FVornDMLctoCtb();
    return {dm.GetCodigoEmpresaSelecao(), dm.GetCodigoEstabSelecao()};
}

void TnLctoCtbCloud::DepoisConfigurar() {
    FVornDMLctoCtb().CriarAcoesLctoCtb();
    auto& ds = FnClientDataSet();
    for (const char* nome : {"CONTACTBDEB", "CONTACTBCRED"})
        if (auto* conta = ds.FindField(nome))
            conta->SetOnSetText([this](fw::TnField& campo, const std::string& texto) {
                auto& dm = FVornDMLctoCtb();
                const auto empresa = dm.PegarCodigoEmpresa();
                DigitarContaLctoCtb(dm.GetSessao(), campo, texto,
                                    empresa.IsNull() ? 0 : static_cast<int>(empresa.AsInt64()));
            });
}

void TnLctoCtbCloud::ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) {
    TnLctoCtb::ConfigurarAutoValorInterno(ds);
    auto& estab = ds.FieldByName("CODIGOESTAB");
    auto& dm = FVornDMLctoCtb();
    const auto selecionado = dm.GetCodigoEstabSelecao();
    if (!dm.EhImportacao() && EhClientDataSetInsert() && estab.IsNull() && selecionado != 0)
        estab.SetValue(fw::Variant(selecionado));
}

bool TnLctoCtbCloud::EhClientDataSetInsert() {
    return FnClientDataSet().State() == fw::EstadoDataSet::Insert;
}

nlohmann::json TnLctoCtbCloud::PegarJsonConfigExtra() {
    auto& dm = FVornDMLctoCtb();
    auto& leitor = dm.ConfigEmpresaLctoCtb();
    leitor.PegarConfigEmpresa(false);
    const auto& config = leitor.Config();
    const bool possuiSPED = dm.GetPossuiSPED();
    const bool optanteIFRS = dm.GetEhOptanteIFRS();
    const bool usaDif = leitor.GetUsaDifLancamento();
    const auto dia = [](const auto& data) { return data.Serial(); };
    const auto selecaoIni = dm.GetDataInicialSelecao().GetData();
    const auto selecaoFim = dm.GetDataFinalSelecao().GetData();
    nlohmann::json json = nlohmann::json::object();
    json["DireitoAlteraDadoFixoLancamentoProg"] =
        dm.GetSessao().Direitos().PegarDireito("DireitoAlteraDadoFixoLancamentoProg") !=
        fw::TnDMDireitoUsuario::DireitoConcedido;
    json["UsaLote"] = leitor.GetUsaLote();
    json["UsaNumeroDcto"] = leitor.GetUsaNumeroDcto();
    json["FilialSelecionada"] = dm.GetFilialSelecionada();
    json["UsaOrigemLctoCtb"] = leitor.GetUsaOrigemLctoCtb();
    json["DataInicialSelecao"] = dia(selecaoIni);
    json["DataFinalSelecao"] = dia(selecaoFim);
    json["PertenceLote"] = config.PertenceLote;
    json["DataInicialLote"] = dia(config.DataInicialLote);
    json["DataFinalLote"] = dia(config.DataFinalLote);
    json["EhOptanteIFRS"] = optanteIFRS;
    json["UsaAtividades"] = leitor.GetUsaAtividades();
    json["UsaCentroCusto"] = leitor.GetUsaCentroCusto();
    json["LancProg"] = ControleLctoPadraoLancaProg();
    json["OptanteFCONT"] = config.EhOptanteFCONT;
    json["OptanteIFRS"] = optanteIFRS;
    json["InformaCodigoKaf"] = config.InformaCodigoKaf;
    json["MostrarMsgInformacao"] = MostrarMsgInformacao();
    json["MostrarUltimosLancamentos"] = leitor.GetExibirUltimosLancamentos();
    json["MostrarDiferencasNoPeriodo"] = dm.CDSDiferenca() != nullptr && usaDif;
    json["MostrarDiferencasPorTransacao"] = dm.CDSDifTransacao() != nullptr && usaDif;
    json["EhProdutorRural"] = config.EhProdutorRural;
    json["EhOptanteECDSPED"] = possuiSPED || optanteIFRS;
    return json;
}

nlohmann::json TnLctoCtbCloud::PegarJsonConteudo() {
    auto& dm = FVornDMLctoCtb();
    nlohmann::json json{{"grids", nlohmann::json::array()}, {"Name", "cxGrids"}, {"twcxGrid", true}};
    dm.ConfigEmpresaLctoCtb().PegarConfigEmpresa(false);
    dm.CheckDifSaldo();
    dm.CarregarUltimosLctoUsuario();
    auto& grades = json["grids"];
    if (dm.ConfigEmpresaLctoCtb().GetExibirUltimosLancamentos() && dm.nClientDataSetUlt().Active())
        grades.push_back(GradeDataSetCloud(dm.nClientDataSetUlt(), "Últimos Lançamentos"));
    if (auto* dif = dm.CDSDiferenca()) grades.push_back(GradeDataSetCloud(*dif, "Diferenças no Período"));
    if (auto* difTrans = dm.CDSDifTransacao())
        grades.push_back(GradeDataSetCloud(*difTrans, "Diferenças por Transação"));
    return json;
}

} // namespace vorn
