#pragma once
// The companies every reconciliation-register test starts from. Companies 1 "Alfa", 3 "Gama" and 5
// "Epsilon", one establishment each, the same standard chart (1). Company 1 and 5 have a posting window for
// 2026; company 3 has none. Chart of each company (code, classification, kind, description):
//   1 "1" S "Ativo", 10 "1.01" A "Banco Alfa", 11 "1.02" A "Banco Beta", 20 "2.01" A "Tarifas",
//   21 "2.02" A "Juros", 30 "3.01" A "Aplicações"; company 5 names account 21 "Juros Pagos".
// Histories 1 "Tarifa", 2 "Juros"; bank 1 with bank accounts 100, 101 and 102.

#include "framework/messages/Excecoes.h"
#include "tests/support/BaseSessaoTeste.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn::teste {

inline void PrepararEmpresasConciliacao(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (3, 'Gama'), (5, 'Epsilon')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz', "
         "'ALFA'), "
         "(3, 1, 'Matriz', 'GAMA'), (5, 1, 'Matriz', 'EPSILON')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, DATAINICIALLCTOUSU, DATAFINALLCTOUSU) "
         "VALUES "
         "(1, 1, '2026-01-01', '2026-12-31'), (3, 1, NULL, NULL), (5, 1, '2026-01-01', '2026-12-31')");
    for (const int empresa : {1, 3, 5})
        for (const auto& [conta, classif, tipo, descr] :
             std::vector<std::tuple<int, const char*, int, const char*>>{{1, "1", 1, "Ativo"},
                                                                         {10, "1.01", 2, "Banco Alfa"},
                                                                         {11, "1.02", 2, "Banco Beta"},
                                                                         {20, "2.01", 2, "Tarifas"},
                                                                         {21, "2.02", 2, "Juros"},
                                                                         {30, "3.01", 2, "Aplicações"}})
            exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "NATURSALDO) "
                 "VALUES (:e, :c, :cl, :t, :d, 1)",
                 {empresa, conta, classif, tipo,
                  std::string(empresa == 5 && conta == 21 ? "Juros Pagos" : descr)});
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Tarifa'), (2, 'Juros')");
    exec("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (1, 'Banco Um')");
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
         "DIGITOCONTA) "
         "VALUES (100, 1, 10, 1000, '1'), (101, 1, 10, 1001, '2'), (102, 1, 10, 1002, '3')");
}

inline const fw::teste::PreparoBanco kPreparoConciliacao{"conciliacao", &PrepararEmpresasConciliacao};

inline constexpr const char* kAceito = "aceito";

class BaseConciliacaoTeste : public fw::teste::BaseSessaoTeste {
protected:
    BaseConciliacaoTeste() : BaseSessaoTeste(kPreparoConciliacao) {}

    void Selecionar(int empresa) {
        sessao.Selecao().SetParam("CodigoEmpresa", empresa);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }
    // Posts the fields into a new row (or the current one, when `editar`) and saves: the refused field and
    // its text, or kAceito.
    std::pair<std::string, std::string> Gravar(fw::TnDMClientDataSet& dm, const Campos& campos,
                                               bool editar = false) {
        auto& cds = dm.CDS();
        try {
            editar ? cds.Edit() : cds.Append();
            for (const auto& [nome, valor] : campos)
                fw::GravarAutomatico(cds.FieldByName(nome), valor);
            cds.Post();
            dm.Salvar();
        } catch (const fw::EnField& e) {
            Desfazer(dm);
            return {e.Campo(), e.what()};
        } catch (const std::exception& e) {
            Desfazer(dm);
            return {"", e.what()};
        }
        return {"", kAceito};
    }
};

} // namespace vorn::teste
