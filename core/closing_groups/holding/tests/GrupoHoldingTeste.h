#pragma once
// The business group the holding tests work on. Group chart 1 with accounts 1 "1" synthetic, 2 "1.01" and
// 3 "1.02" analytic. Business group 3 on chart 1 with companies 1 and 2 from 2024-01-01 (2 until
// 2024-03-31) and 3 from 2024-04-01; group 4 on no chart.

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace fw::teste {

class GrupoHoldingTeste : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gama'), "
            "(4, 'Delta')");
        Sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, MASCCLASSIFPLANO) "
            "VALUES (1, 'Grupo', '9.99')");
        Sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
            "DESCRCONTA, TIPOCONTA) VALUES (1, 1, '1', 'Ativo', 1), (1, 2, '1.01', 'Clientes', 2), "
            "(1, 3, '1.02', 'Mútuos', 2)");
        Sql("INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL, CODIGOPLANOGRUPOEMP) "
            "VALUES (3, 'Grupo Três', 1), (4, 'Sem plano', NULL)");
        Sql("INSERT INTO RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP, CODIGOEMPRESA, DATAINICIAL, DATAFINAL, "
            "TIPOEMPRESA) VALUES (3, 1, '2024-01-01', NULL, 0), (3, 2, '2024-01-01', '2024-03-31', 1), "
            "(3, 3, '2024-04-01', NULL, 1)");
    }

    void Sql(const std::string& texto, const Valores& valores = {}) {
        ExecutarSQLDireto(con, texto, valores);
    }
    // The refusal `fn` raised, as "field: message" ("-" for a row refusal); empty when it went through.
    static std::string Erro(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const ENError& e) {
            return std::string("-: ") + e.what();
        }
        return {};
    }

    BancoTeste banco{fw::teste::comEsquema};
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
};

} // namespace fw::teste
