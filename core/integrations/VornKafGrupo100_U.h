#pragma once
// Data group 100 of the document-synchronisation service: the ERP's journal entries of an establishment.
// A document is
//   {"id": 12, "grupoDados": 100, "conteudo": {"registros": [
//      {"linha": 1, "data": "2026-03-05", "contaDebito": 1234, "contaCredito": 5678, "historico": 10,
//       "complemento": "Aluguel", "valor": "150.00"}, ...]}}
// with the ERP's account and history codes. The import turns them into the company's through the ERP
// relations (PLANOESPECPLANOERP, RELACHISTORICOCTB) of the selected company and establishment, and posts the
// document's entries through the entry module, all of them or none; a document with a record the relations
// do not cover is logged as pending, naming each such record, and imported by a later run once they do.
// The file and its records are logged in KAFARQUIVOGRUPO100 and KAFREGISTROGRUPO100; a document already
// imported is not imported twice. The export sends the establishment's entries of the period in the same
// shape, with the company's own codes.

#include <nlohmann/json_fwd.hpp>

namespace fw {
class Sessao;
struct TRecordParametrosKaf;
} // namespace fw

namespace vorn {

class TVornKafGrupo100 {
public:
    static constexpr int kGrupo = 100;
    static void Importar(fw::Sessao& sessao, const nlohmann::json& documento);
    static nlohmann::json Exportar(fw::Sessao& sessao, const fw::TRecordParametrosKaf& registro);
};

} // namespace vorn
