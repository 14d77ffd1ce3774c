#pragma once
// Import of the Logix ERP's entry and history files ("|"-separated) into one company and establishment:
// each Logix line is one side of an entry, its history lines its complement; the whole file is posted
// through the integrations' posting engine in one transaction, or nothing of it.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn {

class TVornDPIntegracaoLogix : public fw::TnDMPowerParam {
public:
    explicit TVornDPIntegracaoLogix(fw::Sessao& sessao);

    // The six fields that name a Logix entry: company, system, period, period segment, lot, entry number.
    struct ChaveLogix {
        int empresa = 0;
        std::string sistema;
        std::int64_t periodo = 0, segmento = 0, lote = 0, numero = 0;
        auto operator<=>(const ChaveLogix&) const = default;
    };
    struct LinhaLogix {
        ChaveLogix chave;
        std::int64_t conta = 0;
        fw::Data data;
        fw::Decimal valor;
        int historico = 0;
        char tipo = 'D';
        std::string observacao;
    };

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    std::vector<LinhaLogix> LerLancamentos(const std::filesystem::path& arquivo, int no, int& erros);
    void JuntarHistoricos(const std::filesystem::path& arquivo, std::vector<LinhaLogix>& linhas, int no,
                          int& erros);

    std::filesystem::path arquivo_, arquivoHist_;
    int empresa_ = 0;
    int estab_ = 0;
};

} // namespace vorn
