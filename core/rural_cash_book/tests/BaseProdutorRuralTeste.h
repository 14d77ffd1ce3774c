#pragma once
// The rows every rural-register test starts from. Companies 1 "Vale Verde" (establishment 1) and 2 "Serra"
// (establishment 2); properties 10 "Santa Clara" and 11 "Boa Vista" with currency and ITR number, 12 "Sem
// ITR" without the ITR number; persons 1 to 3. Chart of company 1 and standard chart 1 (code, kind): 1
// synthetic, 10 and 20 analytic.

#include "framework/messages/Excecoes.h"
#include "tests/support/BaseSessaoTeste.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn::teste {

inline void PrepararProdutorRural(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql, {}); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Vale Verde'), (2, 'Serra')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Fazenda', "
         "'VALE'), (2, 2, 'Sede', 'SERRA')");
    exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA) VALUES (1, 'Real')");
    exec("INSERT INTO IMOVEL (CODIGOIMOVEL, NOMEIMOVEL, CODIGOMOEDA, CADITR) VALUES (10, 'Santa Clara', 1, "
         "1234567), (11, 'Boa Vista', 1, 7654321), (12, 'Sem ITR', 1, NULL)");
    exec("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (1, 'Banco Um')");
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
         "DIGITOCONTA) "
         "VALUES (100, 1, 10, 1000, '1')");
    exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (1, 'Ana'), (2, 'Bruno'), (3, 'Carla')");
    exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (1, 'Rural')");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 1, '1', 1, 'Ativo', 1), (1, 10, '1.01', 2, 'Caixa', 1), (1, 20, '1.02', 2, 'Banco', 1)");
    exec(
        "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES (1, 1, "
        "'1', 1, 'Ativo'), (1, 10, '1.01', 2, 'Caixa'), (1, 20, '1.02', 2, 'Banco')");
}

inline const fw::teste::PreparoBanco kPreparoProdutorRural{"produtor_rural", &PrepararProdutorRural};

inline constexpr const char* kAceitoRural = "aceito";

class BaseProdutorRuralTeste : public fw::teste::BaseSessaoTeste {
protected:
    BaseProdutorRuralTeste() : BaseSessaoTeste(kPreparoProdutorRural) {}

    fw::Variant Valor(std::string_view sql, const fw::Valores& v = {}) {
        return con.ExecuteQuery(sql, v)->Valor(0, 0);
    }
    // Types the fields into a new row (or the current one, when `editar`) and saves: the refused field and
    // its text, or kAceitoRural.
    std::pair<std::string, std::string> Gravar(fw::TnDMClientDataSet& dm, const Campos& campos,
                                               bool editar = false) {
        auto& cds = dm.CDS();
        try {
            editar ? cds.Edit() : cds.Append();
            for (const auto& [nome, valor] : campos)
                cds.FieldByName(nome).SetValue(valor);
            cds.Post();
            dm.Salvar();
        } catch (const fw::EnField& e) {
            Desfazer(dm);
            return {e.Campo(), e.what()};
        } catch (const std::exception& e) {
            Desfazer(dm);
            return {"", e.what()};
        }
        return {"", kAceitoRural};
    }
};

} // namespace vorn::teste
