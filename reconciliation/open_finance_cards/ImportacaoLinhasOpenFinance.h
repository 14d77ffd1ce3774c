#pragma once
// What the card and investment imports share: whole months, only what is new recorded (one bound query of
// the account's lines of the months and a set of their keys), each new line numbered after the last of its
// own date, every insert of an account in one transaction, and the counts told.

#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceBase_U.h"

#include <string>
#include <string_view>

namespace fw {
class Comando;
class RowSet;
} // namespace fw

namespace vorn {

class TVornImportacaoBancariaOpenFinanceLinhas : public TVornImportacaoBancariaOpenFinanceBase {
public:
    using TVornImportacaoBancariaOpenFinanceBase::TVornImportacaoBancariaOpenFinanceBase;

protected:
    fw::Data InicioPeriodo() const override { return Params().dataInicial.PrimeiroDiaMes(); }
    fw::Data FimPeriodo() const override { return Params().dataFinal.UltimoDiaMes(); }
    ContagemImportacaoOpenFinance ProcessarImportacao(const ContaImportacaoOpenFinance& conta) override;

    virtual const char* Tabela() const = 0;
    virtual std::string SQLExistentes() const = 0;
    virtual std::string SQLInserir() const = 0;
    // The duplicate key of a stored line (the row of SQLExistentes) and of a transaction.
    virtual std::string ChaveExistente(const fw::RowSet& rs, std::size_t linha) const = 0;
    virtual std::string ChaveTransacao(const TnRecordTransacoes& t) const = 0;
    // Whether the transaction is recorded at all (the card passes its payments over).
    virtual bool TransacaoImportavel(const TnRecordTransacoes&) const { return true; }
    // Binds the insert's values of the line.
    virtual void VincularLinha(fw::Comando& insert, const ContaImportacaoOpenFinance& conta,
                               const TnRecordTransacoes& t, int sequencia) const = 0;
    virtual std::string TextoConcluido() const = 0;

    // The key's texts joined, an amount to the cent without its sign.
    static std::string ChaveDuplicidade(fw::Data data, std::string_view identificador, int natureza,
                                        const fw::Decimal& valor, std::string_view proprio);
};

} // namespace vorn
