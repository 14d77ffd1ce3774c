#pragma once
// The company every fiscal-integration and ERP-relation test starts from: company 1 "Alfa" with
// establishments 1 and 2, company 2 "Beta" with establishment 1. Chart of company 1 (code, classification,
// kind): 1 "1" synthetic, 100 "1.01" analytic, 3 "3" synthetic, 300 "3.01" and 301 "3.02" analytic.
// Products of company 1: 10 (CST 1, PIS 1.65, COFINS 7.6) and 20 (CST 8, PIS 0.65, COFINS 3); company 2
// has product 30. Histories 1 and 2.

#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "tests/support/BaseSessaoTeste.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn::teste {

inline void PrepararEmpresaIntegracaoERP(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz', "
         "'ALFA'), (1, 2, 'Filial', 'ALFA2'), (2, 1, 'Matriz', 'BETA')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1), (2, 1)");
    for (const auto& [conta, classif, tipo, descr] :
         std::vector<std::tuple<int, const char*, int, const char*>>{
             {1, "1", 1, "Ativo"},
             {100, "1.01", 2, "Banco"},
             {3, "3", 1, "Receitas"},
             {300, "3.01", 2, "Aluguéis"},
             {301, "3.02", 2, "Receitas Financeiras"}})
        exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) "
             "VALUES (1, :c, :cl, :t, :d, 1)",
             {conta, classif, tipo, std::string(descr)});
    exec("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERDESCRPRODUTO, CSTSAIDA, DACONALIQPISSAI, "
         "TIPODEBITO, CSTCOFINSSAIDA, DACONALIQCOFINSSAI, TIPODEBITOCOFINS, CONTACTBEFDREC) VALUES "
         "(1, 10, 'Aluguel', 1, 1.65, '01', 1, 7.6, '01', '3.01.001'), "
         "(1, 20, 'Receita financeira', 8, 0.65, '02', 8, 3, '02', '3.02.001'), "
         "(2, 30, 'Aluguel Beta', 1, 1.65, '01', 1, 7.6, '01', '3.01.001')");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Receita'), (2, 'Juros')");
}

inline const fw::teste::PreparoBanco kPreparoIntegracaoERP{"integracao_erp", &PrepararEmpresaIntegracaoERP};

inline constexpr const char* kAceitoERP = "aceito";

class BaseIntegracaoERPTeste : public fw::teste::BaseSessaoTeste {
protected:
    BaseIntegracaoERPTeste() : BaseSessaoTeste(kPreparoIntegracaoERP) {}

    // Posts the fields into a new row (or the current one, when `editar`) and saves: the text of the
    // refusal, or kAceitoERP.
    std::string Gravar(fw::TnDMClientDataSet& dm, const Campos& campos, bool editar = false) {
        auto& cds = dm.CDS();
        try {
            editar ? cds.Edit() : cds.Append();
            for (const auto& [nome, valor] : campos)
                fw::GravarAutomatico(cds.FieldByName(nome), valor);
            cds.Post();
            dm.Salvar();
        } catch (const std::exception& e) {
            Desfazer(dm);
            return e.what();
        }
        return kAceitoERP;
    }
    // The texts of the process's top message lines.
    static std::vector<std::string> Mensagens(fw::TnDMPowerParam& p) {
        std::vector<std::string> linhas;
        const auto& m = p.ControleMensagem();
        for (int no : m.Filhos(fw::TnControleMensagem::Raiz))
            linhas.push_back(m.GetNo(no).texto);
        return linhas;
    }
};

} // namespace vorn::teste
