#include "core/sped_ecd/VornImpECDRegI075.h"

#include "core/sped_ecd/ImpFabricaECD.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"

#include <charconv>

namespace vorn::ecd {

namespace {

constexpr std::size_t kMaxDescricao = 100;

int CodigoInteiro(const std::string& texto) {
    int v = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (texto.empty() || erro != std::errc{} || fim != texto.data() + texto.size())
        throw fw::ENError("Código de histórico inválido: \"" + texto + "\"");
    return v;
}

} // namespace

TVornImpECDRegI075::TVornImpECDRegI075(fw::TImporterFile& importerFile, TnConfigImpECD& config)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI075(importerFile.GetRecords());
    registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI075(); });
    FRegistro.emplace(registro);
    config.ProcessarI075 = [this](int codigo) { return DoProcessarI075(codigo); };
    if (!config.conexao) throw fw::ENError("Importação ECD sem conexão com o banco de dados");
    // Histories belong to the whole system, not to a company.
    const auto historicos = fw::ExecutarSQLRO(
        *config.conexao, "SELECT CODIGOHISTCTB, DESCRHISTCTB FROM HISTORICOCTB ORDER BY CODIGOHISTCTB");
    for (historicos->First(); !historicos->Eof(); historicos->Next()) {
        const int codigo = static_cast<int>(historicos->FieldByName("CODIGOHISTCTB").AsInt64());
        const auto descricao = fw::Trim(historicos->FieldByName("DESCRHISTCTB").AsString());
        curHistorico.emplace(codigo, descricao);
        codigoPorDescricao.emplace(descricao, codigo);
    }
}

void TVornImpECDRegI075::ProcessarI075() {
    ExigirBlocoZero("I075");
    const auto& r = *FRegistro;
    try {
        const int codigo = CodigoInteiro(r.COD_HIST.AsString());
        const auto descricao = fw::CortarUTF8(fw::Trim(r.DESCR_HIST.AsString()), kMaxDescricao);
        const auto existente = curHistorico.find(codigo);
        if (existente == curHistorico.end()) {
            if (codigo <= kMaiorCodigoHistorico)
                CriarHistorico(codigo, descricao);
            else if (!codigoPorDescricao.contains(descricao))
                if (const auto vago = CodigoVago()) CriarHistorico(*vago, descricao);
        } else if (FConfigImpECD.AtualizarHistorico && existente->second != descricao) {
            FConfigImpECD.fabrica->Objetos().push_back(AtualizacaoHistorico{codigo, descricao});
            existente->second = descricao;
        }
    } catch (const fw::ENError& e) {
        ErroNaLinha("I075", e);
    }
    // The entry lines get the file's own text for its code, whatever became of the history; a code that is
    // not a number stops the run here.
    DicHistoricos.try_emplace(CodigoInteiro(r.COD_HIST.AsString()), r.DESCR_HIST.AsString());
}

// A created history counts as the system's for the rest of the run: a second line of its code or
// description creates nothing more.
void TVornImpECDRegI075::CriarHistorico(int codigo, const std::string& descricao) {
    FConfigImpECD.fabrica->Objetos().push_back(HistoricoImportado{codigo, descricao, 0});
    curHistorico.emplace(codigo, descricao);
    codigoPorDescricao.emplace(descricao, codigo);
}

// The first code no history uses, in the database or among those this run has yet to write.
std::optional<int> TVornImpECDRegI075::CodigoVago() {
    fw::TnDMSQLDataSet sql(*FConfigImpECD.conexao);
    std::int64_t minimo = 1;
    for (;;) {
        std::int64_t vago = 0;
        try {
            vago = sql.PegarCodigoVago("HISTORICOCTB", "CODIGOHISTCTB", {}, minimo, kMaiorCodigoHistorico);
        } catch (const fw::EnCodigoEsgotado&) {
            return std::nullopt;
        }
        if (!curHistorico.contains(static_cast<int>(vago))) return static_cast<int>(vago);
        minimo = vago + 1;
    }
}

std::string TVornImpECDRegI075::DoProcessarI075(int codigo) const {
    const auto it = DicHistoricos.find(codigo);
    return it == DicHistoricos.end() ? std::string{} : it->second;
}

} // namespace vorn::ecd
