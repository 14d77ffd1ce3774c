#pragma once
// The rows the apportionment tests add to the rural registers' base: both companies configured for 2026 on
// standard chart 1, with accounts 10 "Caixa", 20 "Banco", 30 "Receita", 40 "Despesa" (analytic) in each
// chart and in the standard one, history 1, and helpers for operations, contracts, relations and entries.

#include "core/rural_cash_book/tests/BaseProdutorRuralTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <string>
#include <vector>

namespace vorn::teste {

class BaseRateioLCDPRTeste : public BaseProdutorRuralTeste {
protected:
    BaseRateioLCDPRTeste() {
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, CODIGOPADRAO) "
             "VALUES "
             "(1, '2026-01-01', '2026-12-31', 1), (2, '2026-01-01', '2026-12-31', 1)");
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) "
             "VALUES (1, 30, '3.01', 2, 'Receita', -1), (1, 40, '4.01', 2, 'Despesa', 1), "
             "(2, 1, '1', 1, 'Ativo', 1), (2, 10, '1.01', 2, 'Caixa', 1), (2, 20, '1.02', 2, 'Banco', 1), "
             "(2, 30, '3.01', 2, 'Receita', -1), (2, 40, '4.01', 2, 'Despesa', 1)");
        Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
             "(1, 30, '3.01', 2, 'Receita'), (1, 40, '4.01', 2, 'Despesa')");
        Exec("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
        Exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Venda de produção', "
             "0)");
    }

    void Operacao(int codigo, int tipo, int documento = 1) {
        Exec("INSERT INTO OPERACAOLCDPR (CODIGOOPERACAOLCDPR, NOMEOPERACAO, TIPODOCUMENTO, "
             "TIPOLANCAMENTOLCDPR) "
             "VALUES (:c, :n, :d, :t)",
             {codigo, "Operação " + std::to_string(codigo), documento, tipo});
    }
    void Contrato(int imovel, int seq) {
        Exec("INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
             "PERCEXPLORACAO, "
             "DATAINICIAL) VALUES (:i, :s, 4, 100, '2026-01-01')",
             {imovel, seq});
    }
    void Contraparte(int imovel, int contrato, int seq, int pessoa, int empresa, const char* percentual) {
        Exec("INSERT INTO CONTRATOEXPLORACAODET (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, CODIGOPESSOA, "
             "CODIGOEMPRESA, CODIGOESTAB, PERCCONTRAPARTE, PERCRATEIOCONTRAPARTE) VALUES (:i, :c, :s, :p, "
             ":e, :f, "
             ":x, :y)",
             {imovel, contrato, seq, pessoa, empresa, empresa, fw::Decimal::Parse(percentual),
              fw::Decimal::Parse(percentual)});
    }
    void Rateio(int operacao, int imovel, int contrato, const char* percentual) {
        Exec("INSERT INTO OPERACAOLCDPRRATEIO (CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, "
             "PERCENTUALRATEIO) VALUES (:o, :i, :c, :p)",
             {operacao, imovel, contrato, fw::Decimal::Parse(percentual)});
    }
    void RelacEspec(int empresa, int operacao, int debito, int credito) {
        Exec("INSERT INTO RELACCONTAOPERACAOLCDPR (CODIGOEMPRESA, CODIGOOPERACAOLCDPR, CONTACTBDEB, "
             "CONTACTBCRED) "
             "VALUES (:e, :o, :d, :c)",
             {empresa, operacao, debito, credito});
    }
    void RelacPadrao(int operacao, int debito, int credito) {
        Exec("INSERT INTO RELACCONTAPADRAOOPERLCDPR (CODIGOOPERACAOLCDPR, CODIGOPADRAO, CONTACTBPADRAODEB, "
             "CONTACTBPADRAOCRED) VALUES (:o, 1, :d, :c)",
             {operacao, debito, credito});
    }
    // Stored origins: 0 bank account, 1 cash.
    void RelacConta(int empresa, int conta, int origem, fw::Variant contaBancaria = {}) {
        Exec("INSERT INTO RELACCONTALCDPR (CODIGOEMPRESA, CONTACTB, ORIGEMRECURSO, CODIGOCONTABANCARIA) "
             "VALUES "
             "(:e, :c, :o, :b)",
             {empresa, conta, origem, std::move(contaBancaria)});
    }
    // One source entry of company 1, establishment 1.
    void Lancamento(std::int64_t chave, const char* data, int debito, int credito, const char* valor) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, TIPOLANCAMENTO) VALUES (1, :k, 1, :d, :db, :cr, :v, "
             "1, "
             "'LN')",
             {static_cast<long long>(chave), fw::Data::Parse(data), debito, credito,
              fw::Decimal::Parse(valor)});
    }
    std::int64_t Contar(const std::string& sql, const fw::Valores& v = {}) { return Valor(sql, v).AsInt64(); }
};

} // namespace vorn::teste
