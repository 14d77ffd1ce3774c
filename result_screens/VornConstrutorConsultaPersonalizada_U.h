#pragma once
// Custom queries over the accounting data: the user picks tables, columns and conditions from a declared
// catalogue (entries from their debit side or their credit side, each with its cost-centre lines, the company
// chart, histories and cost centres), and this builder writes the statement. Nothing the user types reaches
// its text: tables, columns and operators are chosen from the catalogue, aliases are the builder's own, joins
// are the catalogue's, every value is bound, and every table that holds a company is kept to the company
// asked for.
//
// A definition is JSON: {"tabelas": ["LctoCtbDeb", "PlanoEspec"], "colunas": [{"tabela": "LctoCtbDeb",
// "coluna": "VALORLCTOCTB"}], "condicoes": [{"tabela": "LctoCtbDeb", "coluna": "DATALCTOCTB", "operador":
// ">=", "valor": "01/01/2024"}]}. Each table after the first must join one before it.

#include "framework/base/Variant.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vorn {

struct TComandoConsultaPersonalizada {
    std::string sql;
    std::vector<fw::Variant> valores;
    // The caption of each selected column, in order.
    std::vector<std::string> captions;
};

class TVornConstrutorConsultaPersonalizada {
public:
    // The catalogue as the configurator shows it: per table its key, group, type ("Débito", "Crédito",
    // "Cadastro"), description and columns with their captions.
    static nlohmann::json Catalogo();
    // Raises EnParam on "pDefinicao" for anything outside the catalogue or a value its column cannot hold.
    static TComandoConsultaPersonalizada Construir(const nlohmann::json& definicao, int empresa);
};

} // namespace vorn
