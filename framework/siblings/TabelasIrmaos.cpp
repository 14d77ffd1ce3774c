#include "framework/siblings/TabelasIrmaos.h"

namespace fw {

const std::vector<std::string>& NomesTabelasIrmaos() {
    static const std::vector<std::string> nomes{"AGENCIA",
                                                "BANCO",
                                                "CFGEMPRESAGEM",
                                                "CONTABANCARIA",
                                                "CONTABANCARIAEMPRESA",
                                                "COTACAO",
                                                "EMPRESA",
                                                "ESCRITORIO",
                                                "ESTAB",
                                                "FERIADO",
                                                "HISTORICOCTB",
                                                "IMOVEL",
                                                "MOEDA",
                                                "MUNICIPIO",
                                                "OPCAOSISTEMA",
                                                "PARTICIPANTE",
                                                "PATRIMONIOOBJCTB",
                                                "PESSOA",
                                                "PESSOACONTACTB",
                                                "REGIMETRIBUTARIOEMPRESA",
                                                "USUARIO",
                                                "USUARIODIREITO",
                                                "USUARIOEMPRESA"};
    return nomes;
}

std::vector<TabelaDef> TabelasIrmaos() {
    std::vector<TabelaDef> tabelas;
    for (const auto& nome : NomesTabelasIrmaos()) {
        const TabelaDef* t = RegistroEsquema::Instancia().Achar(nome);
        if (!t) throw ENError("Tabela não registrada: " + nome);
        tabelas.push_back(*t);
    }
    return tabelas;
}

} // namespace fw
