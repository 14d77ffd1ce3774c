/*
 * Relates the file's accounts to company accounts and collects new relations to the referential
 * chart. An I050 line finds its company account in curRelacContas and leaves it in FContaCTB of
 * the I051 processor; the I051 lines below it pair that account with the referential one they name
 * and queue the pair in the factory. I052 only declares its layout and an optional outside
 * handler.
 */
#include "core/sped_ecd/VornImpECDRegI050.h"

#include "core/sped_ecd/ImpFabricaECD.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"

namespace vorn::ecd {

// A handler in the configuration replaces ProcessarI050 altogether. With SomenteRegistroI050 there
// is no I051 processor and no lookup function is published, while I052 is still declared.
TVornImpECDRegI050::TVornImpECDRegI050(fw::TImporterFile& importerFile, TnConfigImpECD& config)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI050(importerFile.GetRecords());
    if (config.OnCarregarI050)
        registro.SetOnRead(config.OnCarregarI050);
    else
        registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI050(); });
    FRegistro.emplace(registro);
    if (!config.SomenteRegistroI050) {
        FImpECDRegI051 = std::make_unique<TVornImpECDRegI051>(importerFile, config, registro.GetRecords());
        // Publishes the lookup to other users of the configuration. It captures this, so it may be
        // called only while this processor exists.
        config.ProcessarI050 = [this](const std::string& conta) { return DoProcessarI050(conta); };
    }
    FImpECDRegI052 = std::make_unique<TVornImpECDRegI052>(importerFile, config, registro.GetRecords());
}

// The block 0 check stands outside the try, so its error leaves the method instead of becoming a
// line message.
void TVornImpECDRegI050::ProcessarI050() {
    ExigirBlocoZero("I050");
    if (!FImpECDRegI051) return;
    try {
        FImpECDRegI051->FContaCTB =
            static_cast<std::int64_t>(DoProcessarI050(FRegistro->COD_CTA.AsString()).ContaCtb);
    } catch (const fw::ENError& e) {
        // Zero makes the I051 lines below be skipped; otherwise they would be tied to the account
        // of the preceding I050.
        FImpECDRegI051->FContaCTB = 0;
        ErroNaLinha("I050", e);
    }
}

// Loads both lookups once, so that no I051 line needs a query. A Planoreferencial of -1 means no
// referential chart: the event stays bound but does nothing past the block 0 check, and no
// connection is required.
TVornImpECDRegI051::TVornImpECDRegI051(fw::TImporterFile& importerFile, TnConfigImpECD& config,
                                       fw::TRecords& lista)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI051(lista);
    registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI051(); });
    FRegistro.emplace(registro);
    if (config.Planoreferencial == -1) return;
    if (!config.conexao) throw fw::ENError("Importação ECD sem conexão com o banco de dados");
    const fw::Valores plano{fw::Variant(config.Planoreferencial)};
    const auto relacoes =
        fw::ExecutarSQLRO(*config.conexao,
                          "SELECT CODIGOCONTA FROM PLANOESPECPLANOREFER WHERE CODIGOEMPRESA = :pEmpresa "
                          "AND CODIGOPLANOREFER = :pPlano",
                          {fw::Variant(config.CodigoEmpresa), fw::Variant(config.Planoreferencial)});
    // Referential accounts the company already relates to in this chart, as they stood before the
    // run.
    for (relacoes->First(); !relacoes->Eof(); relacoes->Next())
        curRelacPlano.insert(relacoes->FieldByName("CODIGOCONTA").AsInt64());
    const auto contas = fw::ExecutarSQLRO(
        *config.conexao,
        "SELECT CODIGOCONTA, CLASSIFCONTAREFER FROM PLANOREFERCONTAS WHERE CODIGOPLANOREFER = :pPlano",
        plano);
    // If a classification occurs twice, try_emplace keeps the first row read.
    for (contas->First(); !contas->Eof(); contas->Next())
        curPlanoRef.try_emplace(contas->FieldByName("CLASSIFCONTAREFER").AsString(),
                                contas->FieldByName("CODIGOCONTA").AsInt64());
}

// Every line of the file that names a referential account the company had no relation to adds one, even when
// an earlier line added it for another account; the same pair twice is one relation.
void TVornImpECDRegI051::ProcessarI051() {
    ExigirBlocoZero("I051");
    if (FConfigImpECD.Planoreferencial == -1 || FContaCTB == 0) return;
    try {
        const auto conta = curPlanoRef.find(FRegistro->COD_CTA_REF.AsString());
        // A code unknown to the referential chart is passed over without a message, as is one
        // already related.
        if (conta == curPlanoRef.end() || curRelacPlano.contains(conta->second)) return;
        // curRelacPlano is not updated by the run. With accounts 152 and 153 both naming
        // referential 10, the pairs (152, 10) and (153, 10) are both queued; a second (152, 10)
        // fails to insert and stops here.
        if (!adicionadas_.emplace(FContaCTB, conta->second).second) return;
        FConfigImpECD.fabrica->Objetos().push_back(RelacaoPlanoReferImportada{
            FConfigImpECD.CodigoEmpresa, FContaCTB, FConfigImpECD.Planoreferencial, conta->second});
    } catch (const fw::ENError& e) {
        ErroNaLinha("I051", e);
    }
}

// Locate moves the cursor of the shared relation data set. An empty or unlisted account, or no
// data set at all, returns the default result.
TRecDadosRelac TVornImpECDRegI050::DoProcessarI050(const std::string& contaArquivo) const {
    TRecDadosRelac dados;
    auto* relacao = FConfigImpECD.curRelacContas;
    if (!relacao || contaArquivo.empty() || !relacao->Locate("COD_CTA", {fw::Variant(contaArquivo)}))
        return dados;
    const auto texto = [&](const char* campo) {
        const auto& f = relacao->FieldByName(campo);
        return f.IsNull() ? std::string{} : f.AsString();
    };
    const auto& conta = relacao->FieldByName("CONTACTB");
    // A listed account not yet related has a null CONTACTB and gives 0, which the I051 step takes
    // as no account.
    dados.ContaCtb = conta.IsNull() ? 0 : conta.AsFloat();
    // The earlier classification comes from COD_AGL, while the earlier account is the file's own
    // COD_CTA.
    dados.ClassifContaAnterior = texto("COD_AGL");
    dados.ContaCtbAnterior = texto("COD_CTA");
    dados.DescrContaAnterior = texto("CTA");
    return dados;
}

TVornImpECDRegI052::TVornImpECDRegI052(fw::TImporterFile& importerFile, TnConfigImpECD& config,
                                       fw::TRecords& lista)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI052(lista);
    // Without a handler the register is declared and its columns bound, but reading a line
    // triggers nothing here.
    if (config.OnCarregarI052) registro.SetOnRead(config.OnCarregarI052);
    FRegistro.emplace(registro);
}

} // namespace vorn::ecd
