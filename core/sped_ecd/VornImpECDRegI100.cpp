/*
 * Creates a cost centre under the one the user chose for each file code no known centre has as
 * nickname, and answers which centre a code stands for. Construction loads the nicknames and the
 * next numbers from the database; each line read then queues a new centre and adds it to the same
 * map. The balance and entry lines reach that map through the configuration's hook, so a centre
 * can be found once its own line has been read.
 */
#include "core/sped_ecd/VornImpECDRegI100.h"

#include "core/sped_ecd/ImpFabricaECD.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"

#include <charconv>
#include <fmt/format.h>

namespace vorn::ecd {

TVornImpECDRegI100::TVornImpECDRegI100(fw::TImporterFile& importerFile, TnConfigImpECD& config)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI100(importerFile.GetRecords());
    registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI100(); });
    FRegistro.emplace(registro);
    // The hook and the read handler capture this object, so it must outlive both the reading and
    // the lines that call the hook.
    config.ProcessarI100 = [this](const std::string& centro) { return DoProcessarI100(centro); };
    if (config.CentroCusto != -1) CarregarCentros();
}

// The children of the chosen cost centre number on from the last one; without children, from the chosen
// one's own last level. Only direct children count: a grandchild's number says nothing of the next child.
void TVornImpECDRegI100::CarregarCentros() {
    fw::Conexao& con = *FConfigImpECD.conexao;
    const fw::Valores empresa{fw::Variant(FConfigImpECD.CodigoEmpresa)};
    const auto pai = fw::TnDMSQLDataSet(con).PegarValorCampo(
        "CENTROCUSTO", "CLASSIFCENTROCUSTO", "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCentro",
        {fw::Variant(FConfigImpECD.CodigoEmpresa), fw::Variant(FConfigImpECD.CentroCusto)});
    if (pai.IsNull() || pai.AsString().empty())
        throw fw::ENError(
            "Erro ao criar registro I100: Classificação pai do Centro de Custo não encontrada!");
    FClassifPai = pai.AsString();
    // Without a dot, rfind gives npos and npos + 1 is 0, so a top-level classification is taken
    // whole.
    std::string ultimo = FClassifPai.substr(FClassifPai.rfind('.') + 1);
    const auto centros =
        fw::ExecutarSQLRO(con,
                          "SELECT CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, APELIDOCENTROCUSTO FROM CENTROCUSTO "
                          "WHERE CODIGOEMPRESA = :pEmpresa ORDER BY CLASSIFCENTROCUSTO",
                          empresa);
    const std::string prefixo = FClassifPai + ".";
    for (centros->First(); !centros->Eof(); centros->Next()) {
        const auto classif = centros->FieldByName("CLASSIFCENTROCUSTO").AsString();
        // The prefix ends in a dot so that, under "1.02", a sibling such as "1.020" is not taken
        // for a descendant.
        if (classif != FClassifPai && !classif.starts_with(prefixo)) continue;
        const auto& apelido = centros->FieldByName("APELIDOCENTROCUSTO");
        // Descendants at every depth can be found by nickname; when two share one, the first in
        // classification order wins.
        if (!apelido.IsNull() && !apelido.AsString().empty())
            curCentros.try_emplace(apelido.AsString(), centros->FieldByName("CODIGOCENTROCUSTO").AsInt64());
        if (classif.starts_with(prefixo) && classif.find('.', prefixo.size()) == std::string::npos)
            ultimo = classif.substr(prefixo.size());
    }
    std::int64_t numero = 0;
    std::from_chars(ultimo.data(), ultimo.data() + ultimo.size(), numero);
    FProximaClassifCentro = numero + 1;
    FLarguraClass = ultimo.size();
    // Read once and then counted in memory, because queued centres are not in the database yet.
    FProximoCodigoCentro = fw::TnDMSQLDataSet(con).PegarProximoCodigo(
        "CENTROCUSTO", "CODIGOCENTROCUSTO", "CODIGOEMPRESA = :pEmpresa", 0, 1, empresa);
}

void TVornImpECDRegI100::ProcessarI100() {
    ExigirBlocoZero("I100");
    if (FConfigImpECD.CentroCusto == -1) return;
    try {
        const auto apelido = FRegistro->COD_CCUS.AsString();
        if (apelido.empty() || curCentros.contains(apelido)) return;
        // Under "1.02" with "007" as last child, the next number is 8 and the width 3, giving
        // "1.02.008". The width is a minimum, so 1000 would give "1.02.1000".
        CentroCustoImportado centro{
            .CodigoEmpresa = FConfigImpECD.CodigoEmpresa,
            .CodigoCentroCusto = FProximoCodigoCentro,
            .TipoCentroCusto = 2,
            .ClassifCentroCusto =
                fmt::format("{}.{:0{}}", FClassifPai, FProximaClassifCentro, static_cast<int>(FLarguraClass)),
            .DescrCentroCusto = FRegistro->CCUS.AsString(),
            .ApelidoCentroCusto = apelido};
        curCentros.emplace(apelido, centro.CodigoCentroCusto);
        // Written before the entries that use it.
        FConfigImpECD.fabrica->Objetos().push_front(std::move(centro));
        // Both counters move after the centre is queued, so a line that fails earlier uses up no
        // number.
        ++FProximoCodigoCentro;
        ++FProximaClassifCentro;
    } catch (const fw::ENError& e) {
        ErroNaLinha("I100", e);
    }
}

std::int64_t TVornImpECDRegI100::DoProcessarI100(const std::string& centroArquivo) const {
    // Callers take -1 as "no centre" and then make no cost-centre entry.
    if (FConfigImpECD.CentroCusto == -1 || centroArquivo.empty()) return -1;
    const auto it = curCentros.find(centroArquivo);
    return it == curCentros.end() ? -1 : it->second;
}

} // namespace vorn::ecd
