#include "core/sped_ecd/VornImpECDRegI150.h"

#include "core/sped_ecd/ImpFabricaECD.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"

namespace vorn::ecd {

namespace {} // namespace

TVornImpECDRegI150::TVornImpECDRegI150(fw::TImporterFile& importerFile, TnConfigImpECD& config)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI150(importerFile.GetRecords());
    FImpECDRegI155 = std::make_unique<TVornImpECDRegI155>(importerFile, config, registro.GetRecords());
    if (config.OnCarregarI150)
        registro.SetOnRead(config.OnCarregarI150);
    else
        registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI150(); });
    FRegistro.emplace(registro);
}

void TVornImpECDRegI150::ProcessarI150() {
    ExigirBlocoZero("I150");
    try {
        FImpECDRegI155->FDatFinal150 = FRegistro->DT_FIN.AsDateTime();
        FImpECDRegI155->FDatInicial150 = FRegistro->DT_INI.AsDateTime();
        // Only the file's first balance period gives opening balances.
        FImpECDRegI155->FProcessarSaldos = !FJaprocessou;
        FJaprocessou = true;
    } catch (const fw::ENError& e) {
        ErroNaLinha("I150", e);
    }
}

TVornImpECDRegI155::TVornImpECDRegI155(fw::TImporterFile& importerFile, TnConfigImpECD& config,
                                       fw::TRecords& lista)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI155(lista);
    if (config.OnCarregarI155)
        registro.SetOnRead(config.OnCarregarI155);
    else
        registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI155(); });
    FRegistro.emplace(registro);
    if (!config.conexao) return;
    const auto inicio = fw::TnDMSQLDataSet(*config.conexao)
                            .PegarValorCampo("CFGEMPRESACTB", "DATAINICIALEXERC", "CODIGOEMPRESA = :pEmpresa",
                                             {fw::Variant(config.CodigoEmpresa)});
    if (inicio.IsNull()) return;
    FDataInicialExerc = inicio.AsData();
    FDataSaldoInicial = FDataInicialExerc.PrimeiroDiaMes().AddDias(-1);
}

void TVornImpECDRegI155::ProcessarI155() {
    ExigirBlocoZero("I155");
    if (FDatFinal150 < FConfigImpECD.DataInicial || FDatFinal150 > FConfigImpECD.DataFinal) return;
    if (FConfigImpECD.fabrica->Quantidade() > kLoteObjetosECD && FConfigImpECD.GravarObjetos)
        FConfigImpECD.GravarObjetos();
    try {
        const auto relacao = FConfigImpECD.ProcessarI050
                                 ? FConfigImpECD.ProcessarI050(FRegistro->COD_CTA.AsString())
                                 : TRecDadosRelac{};
        const std::int64_t centro =
            FConfigImpECD.ProcessarI100 ? FConfigImpECD.ProcessarI100(FRegistro->COD_CCUS.AsString()) : -1;
        if (relacao.ContaCtb == 0) return;
        GerarLancamentos(static_cast<std::int64_t>(relacao.ContaCtb), centro);
    } catch (const fw::ENError& e) {
        ErroNaLinha("I155", e);
    }
}

void TVornImpECDRegI155::GerarLancamentos(std::int64_t conta, std::int64_t centro) {
    const auto& r = *FRegistro;
    if (FConfigImpECD.ImportarSaldoInicial && FProcessarSaldos && !r.VL_SLD_INI.AsDecimal().IsZero())
        NovoLancamento(conta, centro, r.IND_DC_INI.AsString() == "D", r.VL_SLD_INI.AsDecimal(),
                       FDataSaldoInicial, "Lançamento Saldo Inicial");
    if (FConfigImpECD.ImportarLancamentos != TTipoImpLancamentoECD::tecdTotal) return;
    if (!r.VL_DEB.AsDecimal().IsZero())
        NovoLancamento(conta, centro, true, r.VL_DEB.AsDecimal(), FDatFinal150, {});
    if (!r.VL_CRED.AsDecimal().IsZero())
        NovoLancamento(conta, centro, false, r.VL_CRED.AsDecimal(), FDatFinal150, {});
}

void TVornImpECDRegI155::NovoLancamento(std::int64_t conta, std::int64_t centro, bool debito,
                                        const fw::Decimal& valor, fw::Data data, std::string complemento) {
    auto& lcto = FConfigImpECD.fabrica->NovoLctoCtb();
    lcto.CodigoEmpresa = FConfigImpECD.CodigoEmpresa;
    lcto.CodigoEstab = FConfigImpECD.CodigoEstab;
    lcto.DataLctoCtb = data;
    (debito ? lcto.ContaCtbDeb : lcto.ContaCtbCred) = conta;
    lcto.ValorLctoCtb = valor;
    lcto.ComplHist = std::move(complemento);
    if (centro != -1)
        FConfigImpECD.fabrica->NovoLctoGer({.CodigoCentroCusto = centro,
                                            .NaturLctoCtb = debito ? 1 : -1,
                                            .ContaCtb = conta,
                                            .ValorLctoGer = valor});
}

} // namespace vorn::ecd
