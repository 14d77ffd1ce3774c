/*
 * Checks the container that maps an interface, with an optional id, to a factory. Registrar stores
 * the factory, Resolver runs it and hands the result over as the interface, and resolving what was
 * not registered raises an ENError that names the type. Registrations are reached through static
 * calls and outlast the test that made them, so a test registers again what it means to resolve.
 */
#include "framework/dm/ContainerDependencia.h"

#include "framework/base/Erros.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class IExportador {
public:
    // Resolved objects are held through the interface, so destroying them needs a virtual
    // destructor.
    virtual ~IExportador() = default;
    virtual std::string Formato() const = 0;
};

class ExportadorFixo : public IExportador {
public:
    explicit ExportadorFixo(std::string formato) : formato_(std::move(formato)) {}
    std::string Formato() const override { return formato_; }

private:
    std::string formato_;
};

class INaoRegistrada {
public:
    virtual ~INaoRegistrada() = default;
};

// Returns the message so that a test can compare it whole; "sem erro" makes a missing error show
// up as a mismatch.
std::string Erro(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const ENError& e) {
        return e.what();
    }
    return "sem erro";
}

TEST(ContainerDependenciaTest, ResolveUmaInstanciaNovaPorChamada) {
    int criados = 0;
    TContainerDependencia::Registrar<IExportador>([&criados] {
        ++criados;
        return std::make_unique<ExportadorFixo>("csv");
    });
    auto a = TContainerDependencia::Resolver<IExportador>();
    auto b = TContainerDependencia::Resolver<IExportador>();
    EXPECT_EQ(a->Formato(), "csv");
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(criados, 2);
}

TEST(ContainerDependenciaTest, IdSeparaImplementacoesERegistrarDeNovoSubstitui) {
    TContainerDependencia::Registrar<IExportador>([] { return std::make_unique<ExportadorFixo>("csv"); });
    TContainerDependencia::Registrar<IExportador>([] { return std::make_unique<ExportadorFixo>("xlsx"); },
                                                  "Planilha");
    EXPECT_EQ(TContainerDependencia::Resolver<IExportador>()->Formato(), "csv");
    EXPECT_EQ(TContainerDependencia::Resolver<IExportador>("planilha")->Formato(), "xlsx");

    // The same id in capitals replaces the "Planilha" factory, and the one without an id is
    // untouched.
    TContainerDependencia::Registrar<IExportador>([] { return std::make_unique<ExportadorFixo>("ods"); },
                                                  "PLANILHA");
    EXPECT_EQ(TContainerDependencia::Resolver<IExportador>("Planilha")->Formato(), "ods");
    EXPECT_EQ(TContainerDependencia::Resolver<IExportador>()->Formato(), "csv");
}

TEST(ContainerDependenciaTest, InterfaceDesconhecidaNomeiaOTipo) {
    // The message carries the full type name with its namespaces, so moving the interface changes
    // the expected text.
    EXPECT_EQ(Erro([] { TContainerDependencia::Resolver<INaoRegistrada>(); }),
              "Interface não registrada: fw::(anonymous namespace)::INaoRegistrada");
    EXPECT_EQ(Erro([] { TContainerDependencia::Resolver<IExportador>("Pdf"); }),
              "Interface não registrada: fw::(anonymous namespace)::IExportador (Pdf)");
}

} // namespace
} // namespace fw
