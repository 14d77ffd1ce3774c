/*
 * Gives a test fixture its database, session, scripted dialogs and a few helpers to seed accounts
 * and read results back. The constructor chosen by the derived suite decides how the tables come
 * about: the tagged one asks BancoTeste for the schema, the default one leaves SetUp to create a
 * short list of tables. SetUp then installs the dialogs and selects the company, so seeding
 * belongs after it. The helpers write through the same connection the session uses.
 */
#pragma once
// A fresh database with the company chart's tables and a session on it, company 1 selected, for the
// lookup and small-register tests of this folder.

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fw::teste {

using Textos = std::vector<std::string>;

class BaseConsultasPlano : public ::testing::Test {
protected:
    BaseConsultasPlano() = default;
    // For the suites that need every declared table: the process builds them once.
    explicit BaseConsultasPlano(ComEsquemaDeclarado) : banco{comEsquema}, esquemaCompleto{true} {}

    void SetUp() override {
        // Tables come first, because a suite built without the tag has none of them until this
        // call.
        if (!esquemaCompleto) CriarTabelasDasConsultas();
        auto d = std::make_unique<DialogosRoteirizados>();
        // The raw pointer is taken before the move, since the session owns the object afterwards.
        // It lets a test script answers, and holds good while the session keeps these dialogs.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
    }

    void CriarTabelasDasConsultas() {
        std::vector<TabelaDef> tabelas;
        // Achar's result is dereferenced straight away, so a name added here must be one the
        // registry knows.
        for (const char* nome :
             {"EMPRESA", "ESCRITORIO", "CFGEMPRESAGEM", "PESSOA", "PESSOACONTACTB", "CFGEMPRESACTB",
              "CFGPLANOPADRAO", "CFGPLANOESPEC", "GRUPESSOA", "GRUPESSOACONTACTB", "PLANOESPEC",
              "PLANOESPECDESCR", "CALCPLANOESPEC", "CALCPLANOPADRAO", "CFGDRE", "DRE"})
            tabelas.push_back(*RegistroEsquema::Instancia().Achar(nome));
        GarantirEsquema(con, tabelas);
    }

    void Sql(const std::string& texto, const Valores& valores = {}) {
        ExecutarSQLDireto(con, texto, valores);
    }

    // The nickname is derived from the code: account 11 is stored with APELIDOCONTA A11. CONTAIMOB
    // receives 0 unless the caller passes another text.
    void Conta(int empresa, std::int64_t conta, int tipo, const std::string& classificacao,
               const std::string& descricao, const std::string& imobilizado = "0") {
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "APELIDOCONTA, "
            "CONTAIMOB, TIPOCONTROLECONTABIL) VALUES (:pE, :pC, :pT, :pClassif, :pDescr, :pApelido, :pImob, "
            "'LN')",
            {Variant(empresa), Variant(conta), Variant(tipo), Variant(classificacao), Variant(descricao),
             Variant("A" + std::to_string(conta)), Variant(imobilizado)});
    }

    // Values come in the dataset's own row order; exibicao switches from the stored text to the
    // display text.
    static Textos Coluna(TnClientDataSet& ds, std::string_view campo, bool exibicao = false) {
        Textos valores;
        ds.ForEach([&](TnClientDataSet& d) {
            const auto& f = d.FieldByName(campo);
            valores.push_back(exibicao ? f.DisplayText() : f.AsString());
        });
        return valores;
    }

    // Takes a copy, so the caller's list keeps its order.
    static Textos Ordenado(Textos t) {
        std::sort(t.begin(), t.end());
        return t;
    }

    // Declaration order matters: the session connects through banco, and escopo and con refer to
    // the session. Destruction runs the other way round.
    BancoTeste banco;
    bool esquemaCompleto = false;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
};

} // namespace fw::teste
