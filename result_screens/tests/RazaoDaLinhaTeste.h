#pragma once
// The ledger a statement row's "Consultar Razão" opened, as the statements' tests read it.

#include "framework/base/Data.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::teste {

// Checks the ledger's company, account and period; gives the keys of the entries it lists, each of them on
// that account.
inline std::vector<std::string> ChavesDoRazaoAberto(const std::string& empresa, const std::string& conta,
                                                    fw::Data inicio, fw::Data fim) {
    auto& ledger = dynamic_cast<fw::TnDMPowerParam&>(
        fw::CriarDM("TVornDPConsultaContaCtb", nullptr, "nActConsultarRazao"));
    EXPECT_EQ(ledger.Param("pCodigoEmpresa").GetAsString(), empresa);
    EXPECT_EQ(ledger.Param("pContaCtb").GetAsString(), conta);
    EXPECT_EQ(ledger.Param("pDataInicial").GetAsDate(), inicio);
    EXPECT_EQ(ledger.Param("pDataFinal").GetAsDate(), fim);
    auto& linhas = ledger.Componente<fw::TnClientDataSet>("nClientDataSet");
    std::vector<std::string> chaves;
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        if (!linhas.FieldByName("CHAVELCTOCTB").IsNull()) {
            EXPECT_EQ(linhas.FieldByName("CONTACTB").AsString(), conta);
            chaves.push_back(linhas.FieldByName("CHAVELCTOCTB").AsString());
        }
    return chaves;
}

} // namespace vorn::teste
