/*
 * Presents the entry module to a web front end as layout data and JSON. DataModuleCreate writes
 * groups, lookups, labels and detail pages into the module, and DepoisConfigurar adds the actions
 * and the handlers for typed accounts. The two JSON methods load the company's configuration first
 * and then report switches or grids from it. The methods share the module and its entry dataset
 * and keep no state of their own.
 */
#include "entries/journal/VornLctoCtbCloud_U.h"

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbDigitacao_U.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/TipoCampo.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnDMDireitoUsuario.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// Turns a dataset into field names, column headings and one object per record. Hidden fields are
// sent as well, with "visivel" false, so a client has to read that flag before it shows a column.
nlohmann::json GradeDataSetCloud(fw::TnClientDataSet& ds, const char* caption) {
    auto campos = nlohmann::json::array();
    // What the browser heads its columns with, and which it shows.
    auto colunas = nlohmann::json::array();
    for (const auto& f : ds.Fields()) {
        campos.push_back(f.Nome());
        nlohmann::json coluna{{"nome", f.Nome()}, {"caption", f.DisplayLabel()}, {"visivel", f.Visible()}};
        // Amounts show as pt-BR readers write them, at their field's places.
        if (fw::EhTipoDecimal(f.Tipo()) || f.Tipo() == fw::TipoCampo::Float) coluna["escala"] = f.Escala();
        if (!f.DisplayFormat().empty()) coluna["formato"] = f.DisplayFormat();
        colunas.push_back(std::move(coluna));
    }
    auto dados = nlohmann::json::array();
    for (const auto& valores : ds.GetFieldRecordValues()) {
        auto linha = nlohmann::json::object();
        // Values are matched to names by index, so a record must list its values in the order of
        // Fields() and hold no more of them than there are fields.
        for (std::size_t i = 0; i < valores.size(); ++i)
            linha[campos[i].get<std::string>()] = fw::VariantParaJson(valores[i]);
        dados.push_back(std::move(linha));
    }
    return {{"Caption", caption},
            {"campos", std::move(campos)},
            {"colunas", std::move(colunas)},
            {"linhas", std::move(dados)}};
}

// One field of the web layout; nullopt leaves a property to the form, "" sets it empty.
struct LayoutLctoCtbCloud {
    const char* campo;
    std::optional<std::string> grupoLinha;
    std::optional<std::string> grupoNome;
    std::optional<std::string> grupoColuna;
    std::optional<int> colunas;
};

// Built on the first call and shared from then on. An empty group differs from an absent one:
// "IDKAF" sets its line group to empty, while "COTACAOMOEDA" leaves its groups to the form and
// gives only a width of 8 columns.
const std::vector<LayoutLctoCtbCloud>& LayoutsLctoCtbCloud() {
    static const std::vector<LayoutLctoCtbCloud> layouts{
        {"TRANSCTB", "LINHA1", "Transação", "", 1},
        {"CHAVELCTOCTB", "LINHA1", "Sequência", "", 1},
        {"CODIGOLCTOPROG", "", "", "", 1},
        {"CODIGOESTAB", "LINHA1", "Filial", "", 8},
        {"DATALCTOCTB", "LINHA1", "Data", "", 2},
        {"CODIGOORIGLCTOCTB", "", "", std::nullopt, 6},
        {"TIPOLANCAMENTO", "", "", std::nullopt, 4},
        {"CODIGOLOTECTB", "", "", std::nullopt, 3},
        {"IDKAF", "", "", std::nullopt, 1},
        {"NUMERODCTO", "", "", std::nullopt, 2},
        {"CONTACTBDEB", "GPDEBITO", "Debite", std::nullopt, 10},
        {"VALORDEBITO", "GPDEBITO", "Saldo", std::nullopt, std::nullopt},
        {"CONTACTBCRED", "GPCREDITO", "Credite", std::nullopt, 10},
        {"VALORCREDITO", "GPCREDITO", "Saldo", std::nullopt, std::nullopt},
        {"CODIGOHISTCTB", "", "", std::nullopt, 2},
        {"COMPLHIST", "", "", std::nullopt, 10},
        {"VALORLCTOCTB", "", "", std::nullopt, 2},
        {"COTACAOMOEDA", std::nullopt, std::nullopt, std::nullopt, 8},
        {"VALORLCTOMOEDA", std::nullopt, std::nullopt, std::nullopt, 2},
    };
    return layouts;
}

} // namespace

void TnLctoCtbCloud::DataModuleCreate() {
    auto& dm = FVornDMLctoCtb();
    auto& ds = FnClientDataSet();
    for (const auto& l : LayoutsLctoCtbCloud()) {
        if (!ds.FindField(l.campo)) continue;
        auto& layout = dm.LayoutWebCampo(l.campo);
        // All four properties are assigned, so nullopt also removes a value the layout held
        // before.
        layout.grupoLinha = l.grupoLinha;
        layout.grupoNome = l.grupoNome;
        layout.grupoColuna = l.grupoColuna;
        layout.colunas = l.colunas;
    }
    // The date, origin and batch come right after the establishment.
    for (const auto& [campo, depoisDe] :
         {std::pair{"DATALCTOCTB", "CODIGOESTAB"}, std::pair{"CODIGOORIGLCTOCTB", "DATALCTOCTB"},
          std::pair{"CODIGOLOTECTB", "CODIGOORIGLCTOCTB"}})
        if (ds.FindField(campo)) dm.LayoutWebCampo(campo).depoisDe = depoisDe;
    // Accounts are looked up in the web chart of the company: typed text is searched in the description,
    // code, kind, tax id and customer/supplier mark.
    for (const char* campo : {"CONTACTBDEB", "CONTACTBCRED"}) {
        if (!ds.FindField(campo)) continue;
        auto& layout = dm.LayoutWebCampo(campo);
        layout.consultaCamposBusca = "DESCRCONTAAUX;CONTACTB;TIPOCONTAAUX;INSCRFEDERAL;DESCRCONTACLIFOR";
        layout.consultaCamposExibidos = "CONTACTB;DESCRCONTA;INSCRFEDERAL";
        layout.consultaClasse = "VornDCPlanoEspecCloud";
        // An account is identified together with its company, so the lookup key holds both.
        layout.consultaCamposChave = "CodigoEmpresa;ContaCtb";
    }
    if (auto* moeda = ds.FindField("VALORLCTOMOEDA")) moeda->SetDisplayLabel("Valor da Cotação");
    if (auto* cotacao = ds.FindField("COTACAOMOEDA")) cotacao->SetDisplayFormat("#,##0.00000000");
    for (const char* saldo : {"VALORDEBITO", "VALORCREDITO"})
        if (auto* campo = ds.FindField(saldo)) campo->SetVisible(true);

    // The two field lists pair by position: the entry's CONTACTBDEB goes with the detail's
    // CONTACTB, next to the same company, entry key and date. This page therefore follows the
    // debit account and the next one the credit account.
    dm.AddInfoDetalhe("TVornDMLctoGerDebitoCloud", "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTBDEB;DATALCTOCTB",
                      "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTB;DATALCTOCTB", "", "Débitos Gerenciais");
    dm.AddInfoDetalhe("TVornDMLctoGerCreditoCloud", "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTBCRED;DATALCTOCTB",
                      "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTB;DATALCTOCTB", "", "Créditos Gerenciais");
    // Both activity pages use one class, so each gets its own name and NATURLCTOCTB value, 1 for
    // debit and -1 for credit, to keep their lines apart.
    dm.AddInfoDetalhe("TVornDMLctoAtivDiferenc", "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTBDEB;DATALCTOCTB",
                      "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTB;DATALCTOCTB", "debito", "Atividades - Débito",
                      "NATURLCTOCTB;1");
    dm.AddInfoDetalhe("TVornDMLctoAtivDiferenc", "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTBCRED;DATALCTOCTB",
                      "CODIGOEMPRESA;CHAVELCTOCTB;CONTACTB;DATALCTOCTB", "credito", "Atividades - Crédito",
                      "NATURLCTOCTB;-1");
}

// Read from the module's selection and not from a row, so it does not depend on a current entry.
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
                // The company is asked for at each typing, as it may differ from the one at
                // set-up; a null company is passed on as 0. The handler holds this object, which
                // must live as long as the field can call it.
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
    // Comes after the base and fills only a blank: with establishment 3 selected, a new entry
    // without one gets 3, and one that already has 2 keeps it. Imports are left alone, and a
    // selection of 0 means none, so nothing is written.
    const auto selecionado = dm.GetCodigoEstabSelecao();
    if (!dm.EhImportacao() && EhClientDataSetInsert() && estab.IsNull() && selecionado != 0)
        estab.SetValue(fw::Variant(selecionado));
}

// True for a new entry only; editing a stored one gives false.
bool TnLctoCtbCloud::EhClientDataSetInsert() {
    return FnClientDataSet().State() == fw::EstadoDataSet::Insert;
}

nlohmann::json TnLctoCtbCloud::PegarJsonConfigExtra() {
    auto& dm = FVornDMLctoCtb();
    auto& leitor = dm.ConfigEmpresaLctoCtb();
    // Comes before the switches are read, because they answer from the configuration loaded here.
    leitor.PegarConfigEmpresa(false);
    const auto& config = leitor.Config();
    const bool possuiSPED = dm.GetPossuiSPED();
    const bool optanteIFRS = dm.GetEhOptanteIFRS();
    const bool usaDif = leitor.GetUsaDifLancamento();
    // Dates leave as serial numbers, not as formatted text.
    const auto dia = [](const auto& data) { return data.Serial(); };
    const auto selecaoIni = dm.GetDataInicialSelecao().GetData();
    const auto selecaoFim = dm.GetDataFinalSelecao().GetData();
    nlohmann::json json = nlohmann::json::object();
    // True when the user does not hold the right, the same condition under which the desktop
    // screen closes what a programmed entry fixed.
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
    // The same value as EhOptanteIFRS above, sent under both names.
    json["OptanteIFRS"] = optanteIFRS;
    json["InformaCodigoKaf"] = config.InformaCodigoKaf;
    json["MostrarMsgInformacao"] = MostrarMsgInformacao();
    json["MostrarUltimosLancamentos"] = leitor.GetExibirUltimosLancamentos();
    // Needs both the difference dataset and the company's option; either one missing turns the
    // switch off.
    json["MostrarDiferencasNoPeriodo"] = dm.CDSDiferenca() != nullptr && usaDif;
    json["MostrarDiferencasPorTransacao"] = dm.CDSDifTransacao() != nullptr && usaDif;
    json["EhProdutorRural"] = config.EhProdutorRural;
    // Also true for a company that has IFRS without SPED.
    json["EhOptanteECDSPED"] = possuiSPED || optanteIFRS;
    return json;
}

nlohmann::json TnLctoCtbCloud::PegarJsonConteudo() {
    auto& dm = FVornDMLctoCtb();
    nlohmann::json json{{"grids", nlohmann::json::array()}, {"Name", "cxGrids"}, {"twcxGrid", true}};
    dm.ConfigEmpresaLctoCtb().PegarConfigEmpresa(false);
    // The differences and the last entries are loaded before a grid is built, because the grids
    // copy the rows as they stand at that moment.
    dm.CheckDifSaldo();
    dm.CarregarUltimosLctoUsuario();
    auto& grades = json["grids"];
    // A grid without its dataset is left out, so the list may be empty, and a grid is told by its
    // "Caption", not by its place.
    if (dm.ConfigEmpresaLctoCtb().GetExibirUltimosLancamentos() && dm.nClientDataSetUlt().Active())
        grades.push_back(GradeDataSetCloud(dm.nClientDataSetUlt(), "Últimos Lançamentos"));
    if (auto* dif = dm.CDSDiferenca()) grades.push_back(GradeDataSetCloud(*dif, "Diferenças no Período"));
    if (auto* difTrans = dm.CDSDifTransacao())
        grades.push_back(GradeDataSetCloud(*difTrans, "Diferenças por Transação"));
    return json;
}

} // namespace vorn
