#pragma once
// The company the entry rules' table tests share: company 1 keeps its books in 2024 and holds its limited
// users to March; its chart has the synthetic title 10 over the analytic accounts 11, 12 and 13. Each test
// adds over it what its roads need (batches, cost centres, currencies, entries).

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"
#include "tests/support/UsuarioTeste.h"

#include <fmt/format.h>

#include <initializer_list>
#include <string>

namespace fw::teste {

// Company 1's fiscal year, users' window and chart, once the company's earlier rows of the entry tables are
// gone (a demonstration database holds some).
inline void GravarEmpresaRegrasLcto(Conexao& con) {
    for (const char* tabela : {"CFGEMPRESACTB", "LCTOGER", "LCTOCTB", "LOTECTB", "OPCAOIFRS",
                               "OPCAOIFRSMODELO", "STATUSEXERCSOCIALCTB", "PLANOESPEC"})
        con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (1, '2024-01-01', '2024-12-31', "
                      "'2024-03-01', '2024-03-31')");
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "VALUES (1, 10, 1, '1', 'Ativo'), (1, 11, 2, '1.01', 'Caixa'), (1, 12, 2, '1.02', "
                      "'Bancos'), (1, 13, 2, '1.03', 'Aplicações')");
}

// The session works as user 7, "Lançador", a row of the users' register.
inline void UsarLancadorRegrasLcto(Sessao& sessao) {
    sessao.GetUsuario() = Usuario{.codigo = 7, .nome = "Lançador"};
    GarantirUsuarioTeste(sessao.GetConexao(), 7);
}

// Company 1 adopted IFRS in 2024 and its March was set to closed; February and April on are open.
inline void FecharMarcoRegrasLcto(Conexao& con) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
    con.ExecuteDirect("INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) "
                      "VALUES (1, '2024-01-01', '2024-12-31', 1)");
    con.ExecuteDirect("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
                      "CODIGOUSUARIO, DATAHORALCTO) VALUES (1, '2024-01-01', '2024-02-29', 1, 1, "
                      "'2024-01-01 00:00:00'), (1, '2024-03-01', '2024-03-31', 3, 1, '2024-01-01 00:00:00'), "
                      "(1, '2024-04-01', NULL, 1, 1, '2024-01-01 00:00:00')");
}

// Without the right that lifts it, the user is held to the company's window, now April.
inline void LimitarUsuarioAbrilRegrasLcto(Sessao& sessao) {
    sessao.GetConexao().ExecuteDirect("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2024-04-01', "
                                      "DATAFINALLCTOUSU = '2024-04-30' WHERE CODIGOEMPRESA = 1");
    sessao.Direitos().SetControlaDireitos(true);
    sessao.Direitos().Revogar("DireitoLctoCtb");
}

// Every value the queries answer, a row a line and "|" after each query ("-" for a null): what a refused run
// must leave as it found it.
inline std::string ValoresDasConsultas(Conexao& con, std::initializer_list<const char*> consultas) {
    std::string texto;
    for (const char* sql : consultas) {
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            for (const auto& v : l)
                texto += (v.IsNull() ? std::string("-") : v.AsString()) + ";";
            texto += "\n";
        }
        texto += "|";
    }
    return texto;
}

} // namespace fw::teste
