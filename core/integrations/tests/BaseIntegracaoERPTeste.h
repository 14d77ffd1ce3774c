#pragma once
// The company every fiscal-integration and ERP-relation test starts from: company 1 "Alfa" with
// establishments 1 and 2, company 2 "Beta" with establishment 1. Chart of company 1 (code, classification,
// kind): 1 "1" synthetic, 100 "1.01" analytic, 3 "3" synthetic, 300 "3.01" and 301 "3.02" analytic.
// Products of company 1: 10 (CST 1, PIS 1.65, COFINS 7.6) and 20 (CST 8, PIS 0.65, COFINS 3); company 2
// has product 30. Histories 1 and 2.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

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

class BaseIntegracaoERPTeste : public ::testing::Test {
protected:
    BaseIntegracaoERPTeste() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().administrador = true;
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); }
    std::int64_t Contar(std::string_view sql, const fw::Valores& v = {}) {
        return con.ExecuteQuery(sql, v)->Valor(0, 0).AsInt64();
    }
    fw::TnDMClientDataSet& Abrir(fw::PtrDM& dono, const char* classe) {
        dono = fw::CriarDMNovo(classe);
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
        dm.Abrir();
        return dm;
    }
    using Campos = std::vector<std::pair<const char*, fw::Variant>>;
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
            if (cds.EmEdicao()) cds.Cancel();
            cds.CancelUpdates();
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

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoIntegracaoERP};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

} // namespace vorn::teste
