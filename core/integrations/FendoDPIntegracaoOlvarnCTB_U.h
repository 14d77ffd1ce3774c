#pragma once
// Brings an outside accounting system's data, copied by another tool into the staging tables RES_CON_SPED_*
// of this database, into the system's tables: histories, the company chart with its referential relation
// and correlated sub-accounts, entries, opening balances, cost centres and managerial entries. Staging
// columns are found by name; every kind is upserted on its table's full key in one transaction for the whole
// run, or nothing is kept. Entries keep their staging key and are matched again only among those a staging
// import created, each company drawing keys from its own sequence. Entries and managerial lines pass the
// entry rules and the accounts the chart register's: a refusal names the staging row and nothing of the run
// is kept.

#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fw {
class MergePreparado;
}

namespace vorn {

class TFendoDPIntegracaoOlvarnCTB : public fw::TnDMPowerParam {
public:
    explicit TFendoDPIntegracaoOlvarnCTB(fw::Sessao& sessao);

    // A layout of the staging tables with the columns the import reads (the outside tool owns them: they
    // are created only by the demonstration and the tests, never by the upgrade).
    static std::vector<fw::TabelaDef> TabelasStaging();

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct PassoOlvarn;
    struct PaginaOlvarnCTB;

    void ExecutarPassos();
    void ExigirEmpresasStaging(const std::vector<PassoOlvarn>& passos);
    void Executar(const PassoOlvarn& passo);
    void GravarPagina(const PassoOlvarn& passo, const PaginaOlvarnCTB& formato,
                      const std::vector<std::vector<fw::Variant>>& linhas, fw::MergePreparado& merge);
    void ConferirFaltantes(const PassoOlvarn& passo);
    // The staging entries through the posting engine (new ones) and the entry module's edit (those a
    // previous run made); the managerial lines through their register.
    void LancarPasso(const PassoOlvarn& passo);
    void LancarGerenciais(const PassoOlvarn& passo);
    // One staging account through the company-chart register (new or changed); answers 1 when written.
    std::int64_t GravarConta(const std::vector<std::string>& campos, const std::vector<fw::Variant>& valores);
    std::string Destino(const std::string& tabela);
    void CriarTemporaria(const std::string& tabela);
    // The table a previous step of this run wrote: its temporary copy when there is one.
    std::string JaGravada(const std::string& tabela) const;
    std::int64_t ChaveLctoExistente(int empresa, std::int64_t chaveOrigem);
    std::string TraduzirErro(const std::exception& e) const;

    int FVersaoPlano = 0;
    fw::Data FDataInicial, FDataFinal;
    std::string FTipo;
    int FCriarTemp = 0;
    std::int64_t FCount = 0;
    std::vector<std::string> FMerge;
    // Entries a staging import created, per company: staging key -> entry key, sorted.
    std::map<int, std::vector<std::pair<std::int64_t, std::int64_t>>> lctosImportados_;
    std::set<std::string> temporarias_;
    // The company-chart register the accounts go through, kept for the run.
    fw::PtrDM planoEspec_;
};

} // namespace vorn
