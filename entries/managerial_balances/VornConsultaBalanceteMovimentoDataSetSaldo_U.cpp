/*
 * Builds an empty dataset for the trial balance from the stored configuration. CriarDataSet makes
 * the object, has Configurar add the fields, has SetarDefinicaoFields set labels, formats and
 * visibility, then sets the index and hands the dataset over. Inicializar must come first, as both
 * the columns and their visibility depend on the configuration.
 */
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoDataSetSaldo_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"

#include <fmt/format.h>

#include <array>

namespace vorn {

namespace {

// The sections are for positive, negative and zero values, so a negative amount shows in
// parentheses instead of with a minus sign.
constexpr const char* kFormatoValorDataSetSaldo = "#,##0.00;(#,##0.00);#,##0.00";
constexpr std::array kPrefixosValorDataSetSaldo{"DEBITO", "CREDITO", "MOVIMENTO"};

// Only the name is upper-cased, so `prefixo` must be given in capitals. Matching by prefix covers
// both DEBITO and a month column such as DEBITO012024.
bool ComecaComDataSetSaldo(const std::string& nome, std::string_view prefixo) {
    return fw::MaiusculaASCII(nome).starts_with(prefixo);
}

} // namespace

std::shared_ptr<TVornConsultaBalanceteMovimentoDataSetSaldo>
TVornConsultaBalanceteMovimentoDataSetSaldo::New() {
    return std::make_shared<TVornConsultaBalanceteMovimentoDataSetSaldo>();
}

IDataSetSaldo& TVornConsultaBalanceteMovimentoDataSetSaldo::Inicializar(const TnParametroConf& param) {
    FParam = param;
    return *this;
}

// Stepping from the first day of the month keeps a late start from losing the last month:
// 31/01/2024 through 01/02/2024 gives 012024 and 022024. A null date gives no months, and so no
// debit, credit or movement columns when the movement is split.
std::vector<std::string> TVornConsultaBalanceteMovimentoDataSetSaldo::Meses(fw::Data inicio, fw::Data fim) {
    std::vector<std::string> meses;
    if (inicio.IsNull() || fim.IsNull()) return meses;
    for (auto d = inicio.PrimeiroDiaMes(); d <= fim; d = d.IncMonth(1))
        meses.push_back(fmt::format("{:02}{:04}", d.Mes(), d.Ano()));
    return meses;
}

std::unique_ptr<fw::TnClientDataSet> TVornConsultaBalanceteMovimentoDataSetSaldo::CriarDataSet() {
    cdsSaldo = std::make_unique<fw::TnClientDataSet>("cdsSaldo");
    Configurar();
    SetarDefinicaoFields(*cdsSaldo);
    cdsSaldo->SetIndexFieldNames("ClassifConta;TipoConta;CodigoConta;CodigoEstab;CodigoCentroCusto");
    // Ownership passes to the caller and the member is left null. Configurar dereferences that
    // member, so it depends on being called from here; a further call to CriarDataSet starts a new
    // dataset.
    return std::move(cdsSaldo);
}

void TVornConsultaBalanceteMovimentoDataSetSaldo::Configurar() {
    using fw::TipoCampo;
    auto& ds = *cdsSaldo;
    ds.AddField("Ordem", TipoCampo::Integer);
    ds.AddField("Filtros", TipoCampo::String, 500);
    ds.AddField("CodigoEstab", TipoCampo::Integer);
    ds.AddField("Filial", TipoCampo::String, 60);
    ds.AddField("RelacionarFilial", TipoCampo::Integer);
    ds.AddField("CodigoConta", TipoCampo::Largeint);
    ds.AddField("TipoConta", TipoCampo::String, 10);
    ds.AddField("ClassifConta", TipoCampo::String, 50);
    ds.AddField("DescrConta", TipoCampo::String, 500);
    ds.AddField("CodigoCentroCusto", TipoCampo::Integer);
    ds.AddField("DescrCentroCusto", TipoCampo::String, 50);
    ds.AddField("SaldoAnterior", TipoCampo::FMTBcd, 18, 2);
    if (FParam.QuebrarMovPeriodo) {
        for (const auto& mes : Meses(FParam.DataInicial, FParam.DataFinal))
            for (const char* prefixo : kPrefixosValorDataSetSaldo)
                ds.AddField(prefixo + mes, TipoCampo::FMTBcd, 18, 2);
    } else {
        for (const char* prefixo : kPrefixosValorDataSetSaldo)
            ds.AddField(prefixo, TipoCampo::FMTBcd, 18, 2);
    }
    ds.AddField("SaldoAtual", TipoCampo::FMTBcd, 18, 2);
    // Comes after the last AddField, because the dataset is created from the fields defined so
    // far.
    ds.CreateDataSet();
}

void TVornConsultaBalanceteMovimentoDataSetSaldo::SetarDefinicaoFields(fw::TnClientDataSet& ds) {
    static const std::array<std::pair<const char*, const char*>, 8> kRotulos{{
        {"Filial", "Filial"},
        {"CodigoConta", "Conta Contábil"},
        {"TipoConta", "S/A"},
        {"ClassifConta", "Classificação Conta"},
        {"DescrConta", "Descrição"},
        {"CodigoCentroCusto", "Centro de Custo"},
        {"DescrCentroCusto", "Descrição"},
        {"SaldoAnterior", "Saldo Anterior"},
    }};
    for (const auto& [nome, rotulo] : kRotulos)
        if (auto* f = ds.FindField(nome)) f->SetDisplayLabel(rotulo);
    for (const char* nome : {"Ordem", "Filtros", "CodigoEstab", "RelacionarFilial"})
        if (auto* f = ds.FindField(nome)) f->SetVisible(false);
    if (auto* f = ds.FindField("SaldoAtual")) f->SetDisplayLabel("Saldo Atual");

    const auto tipo = FParam.TipoConsultaBalancete;
    // Goes over the fields themselves because the names of the month columns vary with the period.
    // The two balances get only their format here, as their labels are set above.
    for (auto& f : ds.Fields()) {
        const auto& nome = f.Nome();
        const bool saldo = fw::MesmoTexto(nome, "SaldoAnterior") || fw::MesmoTexto(nome, "SaldoAtual");
        const bool movimento = ComecaComDataSetSaldo(nome, "MOVIMENTO");
        const bool debCred = ComecaComDataSetSaldo(nome, "DEBITO") || ComecaComDataSetSaldo(nome, "CREDITO");
        if (!saldo && !movimento && !debCred) continue;
        f.SetDisplayFormat(kFormatoValorDataSetSaldo);
        if (movimento) {
            f.SetDisplayLabel("Movimento");
            // tpConDebCred hides the movement and tpConMov hides debit and credit; tpConMovDebCred
            // passes both tests, so all three kinds show.
            f.SetVisible(tipo != TnTipoConsultaBalancete::tpConDebCred);
        } else if (debCred) {
            f.SetDisplayLabel(ComecaComDataSetSaldo(nome, "DEBITO") ? "Débito" : "Crédito");
            f.SetVisible(tipo != TnTipoConsultaBalancete::tpConMov);
        }
    }
}

} // namespace vorn
