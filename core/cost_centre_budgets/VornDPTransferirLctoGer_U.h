#pragma once
// "Transferir Lançamentos Gerenciais": moves one company's managerial lines (LCTOGER) and managerial closings
// (ZERAMENTOGER, ZERAMENTOGERMOEDA) of a period from the chosen cost centres (every other one when none is
// chosen) to one analytic cost centre. A moved line meeting the new cost centre's line of the same entry and
// nature is added into it; a moved closing meeting the new cost centre's closing of the same key is netted
// with it by nature (the nature turns with the sign; a zero closing goes). The lines move through the
// managerial-lines writer: the entries whose lines move pass the entries' rules first. Everything is read
// and written in one transaction: a refusal or a failure changes nothing.

#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TVornDPTransferirLctoGer : public fw::TnDMPowerParam {
public:
    explicit TVornDPTransferirLctoGer(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Contagem {
        int linhas = 0;
        int zeramentos = 0;
        int zeramentosMoeda = 0;
    };
    Contagem Transferir();
    int TransferirLinhas();
    int TransferirZeramentos(const char* tabela, bool comOrigem);
    std::string SomasZeramentos(const char* tabela, std::vector<fw::Variant>& valores) const;
    // The nature filter's condition ("" for both natures) on the column.
    std::string CondicaoNatureza(const char* coluna) const;
    std::string CondicaoOrigem(const std::string& p, bool contaLinha,
                               std::vector<fw::Variant>& valores) const;
    static std::string CondicaoSelecao(const std::string& coluna, const std::string& texto,
                                       std::vector<fw::Variant>& valores);
    std::vector<fw::Variant> ValoresBase() const;

    int empresa_ = 0;
    int natureza_ = 1;
    std::int64_t centroNovo_ = 0;
    std::string centrosAtuais_;
    std::string contas_;
    fw::Data inicio_;
    fw::Data fim_;
    std::int64_t chaveInicial_ = 0;
    std::int64_t chaveFinal_ = 0;
};

} // namespace vorn
