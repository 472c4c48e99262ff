// Shared ownership the toolkit's way: made with one reference, freed when the last is forgotten.
#pragma once

class CReferenceCounter {
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    void remember() { ++references; }
    void forget() {
        if (--references == 0) delete this;
    }
    int getNbReference() const { return references; }

protected:
    virtual ~CReferenceCounter() = default;

private:
    int references = 1;
};
